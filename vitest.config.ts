import { defineConfig } from 'vitest/config';

// Fast unit tests: pure logic, no browser, no window.
export default defineConfig({
  test: {
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'node',
    testTimeout: 20_000,
  },
});
