// The CV printed to PDF by Debian's Chromium with the page's print rules, read back with
// poppler-utils: each template in Arabic and English, and a CV that needs a second page.
import type { Page } from 'playwright-core';
import { beforeAll, describe, it } from 'vitest';
import {
  CV_CASES,
  LANGUAGE_LABELS,
  TEMPLATE_LABELS,
  expectExampleCvPdf,
  expectLongCvPdf,
  expectPackedFontsEmbedded,
  longCv,
} from '../cv-print/cvPdfChecks';
import { CV_STORAGE_KEY } from '../../ui/cv-builder/cvStorage';
import { pageFixture } from './pageFixture';

const STORAGE_KEY = CV_STORAGE_KEY;

const site = pageFixture();
let page: Page;

beforeAll(async () => {
  page = await site.newPage();
  await page.goto(`${site.origin}/#cv`);
  await page.getByRole('button', { name: 'املأ بمثال توضيحي' }).click();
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
