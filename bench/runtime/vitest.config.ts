import { defineConfig } from 'vitest/config';

// Runs the runtime benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/runtime/*.run.ts'],
    environment: 'node',
    testTimeout: 300_000,
  },
});
