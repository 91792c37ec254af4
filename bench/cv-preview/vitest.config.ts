import { defineConfig } from 'vitest/config';

// Runs the CV preview benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/cv-preview/cv-preview.run.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 120_000,
  },
});
