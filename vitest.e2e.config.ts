import { defineConfig } from 'vitest/config';

// End-to-end tests: the real page in Chromium and the real desktop executable. The files of a
// group run one after another; the test command runs the two groups at once, each on its own X
// display. The assistant's files share fixed loopback ports (the model servers' own), so they
// stay together in one group; the CV's files join them so that both groups take about as long.
const ASSISTANT_AND_CV_FILES = [
  'e2e/page/assistant-panel.e2e.ts',
  'e2e/page/home.e2e.ts',
  'e2e/desktop/assistant-panel.e2e.ts',
  'e2e/desktop/accessibility.e2e.ts',
  'e2e/desktop/agent-data.e2e.ts',
  'e2e/page/cv-builder.e2e.ts',
  'e2e/page/cv-print.e2e.ts',
  'e2e/desktop/cv-builder.e2e.ts',
];

export default defineConfig({
  test: {
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 180_000,
    fileParallelism: false,
    projects: [
      { extends: true, test: { name: 'assistant-and-cv', include: ASSISTANT_AND_CV_FILES } },
      {
        extends: true,
        test: {
          name: 'pdf-and-shell',
          include: ['e2e/**/*.e2e.ts'],
          exclude: ASSISTANT_AND_CV_FILES,
        },
      },
    ],
  },
});
