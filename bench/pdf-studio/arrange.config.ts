import { defineConfig } from 'vitest/config';

// Runs the page-operations benchmark of the PDF studio as a plain script; it prints figures.
export default defineConfig({
  test: {
    include: ['bench/pdf-studio/arrange.run.ts'],
    environment: 'node',
    testTimeout: 1_800_000,
    hookTimeout: 300_000,
  },
});
