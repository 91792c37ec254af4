import { defineConfig } from 'vitest/config';

// Runs the engine benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/engine/calculator-bench.ts'],
    environment: 'node',
    testTimeout: 120_000,
  },
});
