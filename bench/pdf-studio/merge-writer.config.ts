import { defineConfig } from 'vitest/config';

// The writer's part of the merge benchmark, in Node without the window; it prints figures.
export default defineConfig({
  test: {
    include: ['bench/pdf-studio/merge-writer.run.ts'],
    environment: 'node',
    testTimeout: 600_000,
  },
});
