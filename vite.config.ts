import { createReadStream, readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, normalize, sep } from 'node:path';
import { defineConfig, type Plugin } from 'vite';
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

// The front end is built into dist/, which the host packs into its executable.
export default defineConfig({
  root: 'ui',
  base: '/',
  publicDir: 'public',
  plugins: [react(), pdfjsResources()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    // Fonts stay files so that the page fetches only the subsets it uses.
    assetsInlineLimit: 0,
  },
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  preview: { host: '127.0.0.1' },
});
