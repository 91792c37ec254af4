import { defineConfig } from 'vitest/config';

// Runs the assistant answer benchmark as a plain script under vitest (for TS imports); it prints figures.
export default defineConfig({
  test: {
    include: ['bench/assistant-answer/*.run.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 120_000,
  },
});
