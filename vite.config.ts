import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The front end is built into dist/, which the host packs into its executable.
export default defineConfig({
  root: 'ui',
  base: '/',
  publicDir: 'public',
  plugins: [react()],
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
