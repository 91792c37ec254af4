// A 1,500-page PDF in the studio, as a plain web page in Chromium: every page is listed at
// once while the document holds only the rows near the screen, thumbnails follow the scroll
// within the cache's byte budget, and the keyboard reaches both ends of the list.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf, spreadPdf, textPages } from '../pdf-tools/fixtures';
import { pageTexts } from '../pdf-tools/readBack';
import { pageFixture } from './pageFixture';

const PAGES = 1500;
/** Small enough that scrolling through the list must give thumbnails back (these are ~1.5 KB). */
const TEST_BUDGET = 256 * 1024;

const fixture = pageFixture();
let page: Page;

/** A new tab on the studio, with the probe's budgets set before a file is added. */
async function openStudio(budgets: Record<string, number>): Promise<Page> {
  const tab = await fixture.newPage();
  await tab.goto(`${fixture.origin}/#pdf`);
  await tab.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
  await tab.waitForFunction(() => '__nirvaStudio' in window);
  await tab.evaluate((values) => {
    Object.assign((window as unknown as { __nirvaStudio: object }).__nirvaStudio, values);
  }, budgets);
  return tab;
}

async function addPdf(tab: Page, name: string, bytes: Uint8Array): Promise<void> {
  await tab.locator('#pdf-input').setInputFiles({
    name,
    mimeType: 'application/pdf',
    buffer: Buffer.from(bytes),
  });
  await tab.locator('.studio-count').waitFor({ timeout: 60_000 });
}

beforeAll(async () => {
  const long = await makePdf(textPages('Long', PAGES));
  // Decoded pictures without a budget of their own: only the thumbnails' bounds them.
  page = await openStudio({ thumbnailBudget: TEST_BUDGET, decodedBudget: 2 ** 40 });
  await addPdf(page, 'long.pdf', long);
}, 240_000);

const tiles = () => page.getByRole('list', { name: 'صفحات المستند' }).getByRole('listitem');
const probe = <T>(field: string, tab = page) =>
  tab.evaluate(
    (name) => (window as unknown as { __nirvaStudio: Record<string, T> }).__nirvaStudio[name]!,
    field,
  );
/** Whether the tile at list position `position` is in the document with its thumbnail drawn. */
const drawn = (position: number, tab = page) =>
  tab.waitForFunction(
    (p) => !!document.querySelector(`[data-pos="${p}"] img.page-tile-thumb`),
    position,
    { timeout: 30_000 },
  );
const focusedTile = () =>
  page.evaluate(() => {
    const active = document.activeElement;
    return {
      label: active?.getAttribute('aria-label'),
      inDocument: !!active?.isConnected,
      position: active?.closest('li')?.getAttribute('aria-posinset'),
    };
  });

describe('a 1,500-page PDF in the studio', () => {
  it('lists every page while the document holds only the rows near the screen', async () => {
    expect(await page.locator('.studio-count').textContent()).toBe(
      `${PAGES} صفحة من ملف واحد · اضغط على صفحة لتحديدها`,
    );
    const shown = await tiles().count();
    expect(shown).toBeGreaterThan(8);
    expect(shown).toBeLessThan(100);
    expect(await tiles().first().getAttribute('aria-setsize')).toBe(`${PAGES}`);
    await drawn(0);

    const [saved] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: `نزّل الملف المدموج (${PAGES} صفحة)` }).click(),
    ]);
    const texts = pageTexts(new Uint8Array(readFileSync(await saved.path())));
    expect(texts).toHaveLength(PAGES);
    for (const n of [1, 750, PAGES]) expect(texts[n - 1]).toContain(`Long${n}`);
  });

  it('rotates a tile by turning its thumbnail, not by drawing it again', async () => {
    await page.evaluate(() => window.scrollTo(0, 0));
    await drawn(0);
    const thumb = page.locator('[data-pos="0"] img.page-tile-thumb');
    // The same image element with the same drawing, only turned.
    const before = await thumb.evaluate((image: HTMLImageElement & { mark?: boolean }) => {
      image.mark = true;
      return image.src;
    });
    await page.locator('[data-pos="0"]').getByRole('button', { name: 'تدوير' }).click();
    expect(await thumb.getAttribute('style')).toContain('rotate(90deg)');
    expect(
      await thumb.evaluate((image: HTMLImageElement & { mark?: boolean }) => [
        image.src,
        image.mark,
      ]),
    ).toEqual([before, true]);
  });

  it('keeps the thumbnails within the budget through the whole list, and draws them again', async () => {
    const bottom = await page.evaluate(() => document.documentElement.scrollHeight);
    for (let y = 0; y < bottom; y += 1600) {
      await page.evaluate((top) => window.scrollTo(0, top), y);
      await page.waitForTimeout(250);
      expect(await probe<number>('thumbnailBytes')).toBeLessThanOrEqual(TEST_BUDGET);
    }
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    await drawn(PAGES - 1);
    expect(await tiles().count()).toBeLessThan(100);
    expect(await probe<number>('thumbnailPeakBytes')).toBeLessThanOrEqual(TEST_BUDGET);
    // The first pages gave theirs back on the way down and are drawn again on the way up.
    const kept = await probe<number>('thumbnailCount');
    expect(kept).toBeLessThan(PAGES / 2);
    // Pictures decoded ahead of their tiles go with the thumbnails given back.
    const decoded = await probe<number>('decodedCount');
    expect(decoded).toBeGreaterThan(0);
    expect(decoded).toBeLessThanOrEqual(kept);
    await page.evaluate(() => window.scrollTo(0, 0));
    await drawn(0);
  });

  it('moves focus to the last tile with End and back with Home, always onto a tile in the document', async () => {
    await page.getByRole('button', { name: 'صفحة 2', exact: true }).focus();
    await page.keyboard.press('End');
    await drawn(PAGES - 1);
    expect(await focusedTile()).toEqual({
      label: `صفحة ${PAGES}`,
      inDocument: true,
      position: `${PAGES}`,
    });
    // Right to left: the left arrow goes forward, so from the last tile it stays.
    await page.keyboard.press('ArrowRight');
    expect((await focusedTile()).label).toBe(`صفحة ${PAGES - 1}`);
    await page.keyboard.press('Home');
    expect(await focusedTile()).toEqual({ label: 'صفحة 1', inDocument: true, position: '1' });
    await page.keyboard.press('ArrowDown');
    expect((await focusedTile()).label).toBe('صفحة 5');
    // Scrolled far away with the wheel, the focus stays on the list, never on a removed tile.
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
    await page.waitForTimeout(300);
    const away = await page.evaluate(() => ({
      onList: document.activeElement?.getAttribute('aria-label') === 'صفحات المستند',
      connected: !!document.activeElement?.isConnected,
    }));
    expect(away).toEqual({ onList: true, connected: true });
    await page.keyboard.press('End');
    expect((await focusedTile()).label).toBe(`صفحة ${PAGES}`);
    await page.screenshot({ path: 'test-results/pdf-studio-long.png' });
  });
});

describe('a large file read in pieces', () => {
  it('opens once, however much opening it takes against the budget of drawn pages', async () => {
    // 50 pages 200 KB apart: a file read in pieces, whose page objects are spread through it.
    const spread = await spreadPdf(50, 200_000);
    const tab = await openStudio({ documentBudget: 1024 * 1024 });
    await addPdf(tab, 'spread.pdf', spread);
    for (const position of [0, 1, 2, 3, 4, 5, 6, 7]) await drawn(position, tab);
    expect(await probe<number>('documentsOpened', tab)).toBe(1);
    await tab.close();
  });
});
