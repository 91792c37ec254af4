import { defineConfig } from 'vitest/config';

// Runs the end-to-end agent_save benchmark as a script under vitest (for TS imports).
export default defineConfig({
  test: {
    include: ['bench/agent-save/*.run.ts'],
    environment: 'node',
    testTimeout: 300_000,
  },
});
