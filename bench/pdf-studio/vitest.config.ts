import { defineConfig } from 'vitest/config';

// Runs the PDF studio benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/pdf-studio/pdf-studio.run.ts'],
    environment: 'node',
    testTimeout: 3_600_000,
    hookTimeout: 300_000,
  },
});
