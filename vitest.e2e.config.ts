import { defineConfig } from 'vitest/config';

// End-to-end tests: the real page in Chromium and the real desktop executable. The files of a
// group run one after another; the test command runs the two groups at once, each on its own X
// display. The assistant's files share fixed loopback ports (the model servers' own), so they
// stay together in one group.
const ASSISTANT_FILES = [
  'e2e/page/assistant-panel.e2e.ts',
  'e2e/page/home.e2e.ts',
  'e2e/desktop/assistant-panel.e2e.ts',
  'e2e/desktop/accessibility.e2e.ts',
  'e2e/desktop/agent-data.e2e.ts',
];

export default defineConfig({
  test: {
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 180_000,
    fileParallelism: false,
    projects: [
      { extends: true, test: { name: 'assistant', include: ASSISTANT_FILES } },
      {
        extends: true,
        test: { name: 'documents', include: ['e2e/**/*.e2e.ts'], exclude: ASSISTANT_FILES },
      },
    ],
  },
});
