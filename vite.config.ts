import { createReadStream, readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig, runnerImport, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';

// PDF.js fetches these on demand: character maps, the standard fonts, the JPEG 2000 and
// JBIG2 decoders and the CMYK colour profile. They are served under /pdfjs/ in both builds.
const PDFJS_FOLDERS = ['cmaps', 'standard_fonts', 'wasm', 'iccs'];
const pdfjsRoot = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));

function pdfjsResources(): Plugin {
  return {
    name: 'nirva-pdfjs-resources',
    generateBundle() {
      for (const folder of PDFJS_FOLDERS) {
        for (const name of readdirSync(join(pdfjsRoot, folder))) {
          const file = join(pdfjsRoot, folder, name);
          if (!statSync(file).isFile()) continue;
          this.emitFile({
            type: 'asset',
            fileName: `pdfjs/${folder}/${name}`,
            source: readFileSync(file),
          });
        }
      }
    },
    configureServer(server) {
      server.middlewares.use('/pdfjs/', (request, response, next) => {
        const path = normalize(decodeURIComponent((request.url ?? '').split('?')[0] ?? ''));
        const [folder] = path.split('/').filter(Boolean);
        const file = join(pdfjsRoot, path);
        if (!folder || !PDFJS_FOLDERS.includes(folder) || !file.startsWith(pdfjsRoot + sep)) {
          next();
          return;
        }
        if (file.endsWith('.wasm')) response.setHeader('content-type', 'application/wasm');
        createReadStream(file)
          .on('error', () => next())
          .pipe(response);
      });
    },
  };
}

// The faces the home screen paints with: body text at 400 and 600, the heading in the display
// face at 400, each in its Arabic and Latin subsets (the Latin one carries the spaces).
const FIRST_SCREEN_FONTS = [
  'ibm-plex-sans-arabic-arabic-400-normal',
  'ibm-plex-sans-arabic-latin-400-normal',
  'ibm-plex-sans-arabic-arabic-600-normal',
  'ibm-plex-sans-arabic-latin-600-normal',
  'amiri-arabic-400-normal',
  'amiri-latin-400-normal',
];

// Asks for the first screen's fonts with the entry page, so they arrive while the main module
// runs instead of after the first layout has found them missing.
function preloadFirstScreenFonts(): Plugin {
  return {
    name: 'nirva-preload-first-screen-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const files = Object.keys(context.bundle ?? {}).filter((name) => name.endsWith('.woff2'));
        return FIRST_SCREEN_FONTS.map((face) => {
          const file = files.find((name) => name.startsWith(`assets/${face}-`));
          if (!file) throw new Error(`no woff2 file for the first screen's face ${face}`);
          return {
            tag: 'link',
            attrs: {
              rel: 'preload',
              as: 'font',
              type: 'font/woff2',
              href: `/${file}`,
              crossorigin: '',
            },
            injectTo: 'head',
          };
        });
      },
    },
  };
}

const HOME_MARKUP_ID = 'virtual:home-markup';
const uiRoot = fileURLToPath(new URL('./ui', import.meta.url));

// The home screen rendered by React at build time, so that the entry module can show it
// before React's own modules have been fetched and run. The development server has none and
// renders the home in the page as usual.
function homeMarkup(): Plugin {
  let building = false;
  return {
    name: 'nirva-home-markup',
    configResolved(config) {
      building = config.command === 'build';
    },
    resolveId(id) {
      return id === HOME_MARKUP_ID ? `\0${HOME_MARKUP_ID}` : undefined;
    },
    async load(id) {
      if (id !== `\0${HOME_MARKUP_ID}`) return undefined;
      if (!building) return 'export default "";';
      const { module } = await runnerImport<typeof import('./ui/app/homeMarkup')>(
        join(uiRoot, 'app/homeMarkup.tsx'),
        { configFile: false, root: uiRoot, plugins: [react()], logLevel: 'warn' },
      );
      return `export default ${JSON.stringify(module.renderHomeMarkup())};`;
    },
  };
}

// The front end is built into dist/, which the host packs into its executable.
export default defineConfig({
  root: 'ui',
  base: '/',
  publicDir: 'public',
  plugins: [react(), homeMarkup(), pdfjsResources(), preloadFirstScreenFonts()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    // Fonts stay files so that the page fetches only the subsets it uses.
    assetsInlineLimit: 0,
    // A lazy chunk fetches what it imports when it loads. The preload links that Vite would
    // add made WebKit fetch the main chunk a second time, and everything is local anyway.
    modulePreload: false,
    // Arabic text written as escapes: the engine holds a script with any character outside
    // Latin-1 at two bytes a character, which came to about 0.9 MiB more in the web process
    // after start-up.
    rolldownOptions: { output: { charset: 'ascii' } },
  },
  // The document is written in a module worker (pdf-lib with the studio's writer).
  worker: { format: 'es', rolldownOptions: { output: { charset: 'ascii' } } },
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  preview: { host: '127.0.0.1' },
});
