// The CV printed to PDF by Debian's Chromium with the page's print rules, read back with
// poppler-utils: each template in Arabic and English, and a CV that needs a second page.
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, it } from 'vitest';
import {
  CV_CASES,
  LANGUAGE_LABELS,
  TEMPLATE_LABELS,
  expectExampleCvPdf,
  expectLongCvPdf,
  expectPackedFontsEmbedded,
  longCv,
} from '../cv-print/cvPdfChecks';
import { launchChromium, type Browser } from './chromium';
import { serveDirectory, type StaticSite } from './staticServer';

const DIST = fileURLToPath(new URL('../../dist', import.meta.url));
const STORAGE_KEY = 'nirva:pro:cv:v1';

let site: StaticSite;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  if (!existsSync(`${DIST}/index.html`))
    throw new Error('dist/ is missing: run `npm run build` first');
  site = await serveDirectory(DIST);
  browser = await launchChromium();
  page = await browser.context.newPage();
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto(`${site.origin}/#cv`);
  await page.getByRole('button', { name: 'املأ بمثال توضيحي' }).click();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

async function printPdf(): Promise<Uint8Array> {
  await page.evaluate(() => document.fonts.ready);
  // The page's own @page rule gives the size, as the print dialog's "Save as PDF" does.
  return new Uint8Array(await page.pdf({ preferCSSPageSize: true }));
}

describe('the CV printed by Chromium', () => {
  it.each(CV_CASES)('is one A4 page with its text: $template, $lang', async (cvCase) => {
    await page.getByRole('button', { name: TEMPLATE_LABELS[cvCase.template] }).click();
    await page.getByRole('button', { name: LANGUAGE_LABELS[cvCase.lang], exact: true }).click();
    const pdf = await printPdf();
    expectExampleCvPdf(pdf, cvCase, 'chromium');
    expectPackedFontsEmbedded(pdf);
  });

  it('continues a long CV on a second page', async () => {
    await page.evaluate(([key, record]) => localStorage.setItem(key, JSON.stringify(record)), [
      STORAGE_KEY,
      longCv(),
    ] as const);
    await page.reload();
    await page.getByRole('heading', { name: 'منشئ السيرة الذاتية' }).waitFor();
    expectLongCvPdf(await printPdf(), 'chromium');
  });
});
