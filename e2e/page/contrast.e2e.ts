// Text contrast on every screen as Chromium renders it, light and dark: every text's stroke
// against its own background, read from screenshots (4.5:1, or 3:1 for large text).
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  boxContrast,
  ContrastTally,
  decodePng,
  TEXT_BOXES_SCRIPT,
  type TextBox,
} from '../a11y/renderedContrast';
import { makePng } from '../pdf-tools/fixtures';
import { pageFixture } from './pageFixture';

const site = pageFixture();
let page: Page;

beforeAll(async () => {
  page = await site.newPage();
});

/** Loads the entry page afresh at a fragment (a fragment change alone does not reload it). */
async function openAt(p: Page, fragment: string): Promise<void> {
  await p.goto('about:blank');
  await p.goto(`${site.origin}/#${fragment}`);
}

/** Every text below 4.5:1 (3:1 large), viewport by viewport from the top. */
async function lowContrastTexts(): Promise<string[]> {
  const tally = new ContrastTally();
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  for (let top = 0; top < height; top += 700) {
    await page.evaluate((y) => window.scrollTo(0, y), top);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(null))));
    const boxes = await page.evaluate<TextBox[]>(`(() => {${TEXT_BOXES_SCRIPT}})()`);
    const image = decodePng(await page.screenshot());
    tally.add(image, boxes);
  }
  return tally.report();
}

const screens: [string, (p: Page) => Promise<void>][] = [
  ['home', async (p) => openAt(p, '')],
  [
    'studio with pages',
    async (p) => {
      await openAt(p, 'pdf');
      await p.locator('#pdf-input').setInputFiles([
        { name: 'a.png', mimeType: 'image/png', buffer: Buffer.from(makePng(60, 80)) },
        { name: 'b.png', mimeType: 'image/png', buffer: Buffer.from(makePng(80, 60)) },
      ]);
      await p.getByRole('button', { name: 'صفحة 2', exact: true }).click();
    },
  ],
  [
    'CV with the example',
    async (p) => {
      await openAt(p, 'cv');
      await p.evaluate(() => localStorage.clear());
      await p.reload();
      await p.getByRole('button', { name: 'املأ بمثال توضيحي' }).click();
    },
  ],
];

describe.each(['light', 'dark'] as const)('text contrast, %s', (scheme) => {
  it.each(screens)('%s', async (_name, open) => {
    await page.emulateMedia({ colorScheme: scheme });
    await open(page);
    await page.evaluate(() => document.fonts.ready);
    expect(await lowContrastTexts()).toEqual([]);
  });

  it('keeps the main button readable under the pointer', async () => {
    await page.emulateMedia({ colorScheme: scheme });
    await openAt(page, 'pdf');
    const button = page.getByRole('button', { name: 'اختر ملفات PDF أو صور' });
    await button.hover();
    const box = await page.evaluate<TextBox[]>(`(() => {${TEXT_BOXES_SCRIPT}})()`);
    const label = box.find((b) => b.text === 'اختر ملفات PDF أو صور')!;
    const measured = boxContrast(decodePng(await page.screenshot()), label);
    console.info(`hovered main button ${measured.ratio.toFixed(2)}:1`, measured);
    expect(measured.ratio).toBeGreaterThanOrEqual(4.5);
  });
});
