import { defineConfig } from 'vitest/config';

// Runs the parser benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/parser/*.run.ts'],
    environment: 'node',
    testTimeout: 120_000,
  },
});
