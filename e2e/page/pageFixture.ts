// The page tests' common set-up: the built front end served on 127.0.0.1 and Debian's
// Chromium, started before a file's tests and stopped after them.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { localServers } from '../../ui/assistant/runtime/connectors';
import { launchChromium, type Browser } from './chromium';
import { serveDirectory, type StaticSite } from './staticServer';

export const DIST = fileURLToPath(new URL('../../dist', import.meta.url));
export const SCREENSHOTS = fileURLToPath(new URL('../../test-results', import.meta.url));
export const DEFAULT_VIEWPORT = { width: 1180, height: 820 };

/** The addresses the assistant probes for local model servers. */
export const MODEL_PROBES: ReadonlySet<string> = new Set(
  localServers.map(({ base, kind }) => base + (kind === 'ollama' ? '/api/tags' : '/v1/models')),
);

export interface PageFixture {
  /** The served site's origin, such as http://127.0.0.1:PORT. */
  readonly origin: string;
  readonly browser: Browser;
  /** A new tab of the shared browser at the given size. */
  newPage(viewport?: { width: number; height: number }): Promise<Page>;
}

/**
 * Registers the file's set-up and tear-down; the fixture's fields are ready inside the file's
 * own hooks and tests (its start-up hook runs before any the file registers after calling it).
 */
export function pageFixture(): PageFixture {
  let site: StaticSite | undefined;
  let browser: Browser | undefined;
  beforeAll(async () => {
    if (!existsSync(`${DIST}/index.html`)) {
      throw new Error('dist/ is missing: run `npm run build` first');
    }
    site = await serveDirectory(DIST);
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await site?.close();
  });
  const ready = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error('the page fixture is used before it started');
    return value;
  };
  return {
    get origin() {
      return ready(site).origin;
    },
    get browser() {
      return ready(browser);
    },
    async newPage(viewport = DEFAULT_VIEWPORT) {
      const page = await ready(browser).context.newPage();
      await page.setViewportSize(viewport);
      return page;
    },
  };
}
