// The PDF studio in Chromium with damaged, encrypted and camera files: cut and broken images
// are refused or written as their thumbnails show them, EXIF photos come out upright, PDFs
// encrypted by their owner are written decrypted, never blank, and a writer that never returns is
// stopped while the page keeps answering.
import { AxeBuilder } from '@axe-core/playwright';
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf } from '../pdf-tools/fixtures';
import {
  asymmetricJpeg,
  cutShare,
  detailedPng,
  ownerEncrypted,
  pngCutBeforeEnd,
  pngCutInsideData,
  pngWithBadCrc,
  withExifOrientation,
} from '../pdf-tools/damagedFixtures';
import { pageInfo, pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import {
  compareWithThumbnail,
  THUMBNAIL_GRIDS,
  type ThumbnailGrid,
} from '../pdf-tools/thumbnailMatch';
import { pageFixture } from './pageFixture';

interface FixtureFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}
const fixture = (name: string, mimeType: string, bytes: Uint8Array): FixtureFile => ({
  name,
  mimeType,
  buffer: Buffer.from(bytes),
});

const site = pageFixture();
let page: Page;
let downloads = 0;
const files: Record<string, FixtureFile> = {};

beforeAll(async () => {
  const png = detailedPng();
  const progressive = asymmetricJpeg(240, 160, true);
  const photo = asymmetricJpeg(240, 160);
  const text = (t: string) => makePdf([{ text: t }]);
  Object.assign(files, {
    cutInside: fixture('cut-inside.png', 'image/png', pngCutInsideData(png)),
    cutEnd: fixture('cut-end.png', 'image/png', pngCutBeforeEnd(png)),
    badCrc: fixture('bad-crc.png', 'image/png', pngWithBadCrc(png)),
    halfJpeg: fixture('half.jpg', 'image/jpeg', cutShare(progressive, 0.5)),
    exif6: fixture('exif6.jpg', 'image/jpeg', withExifOrientation(photo, 6)),
    exif8: fixture('exif8.jpg', 'image/jpeg', withExifOrientation(photo, 8)),
    owner40: fixture('owner40.pdf', 'application/pdf', ownerEncrypted(await text('Rc4Owner'), 40)),
    owner256: fixture(
      'owner256.pdf',
      'application/pdf',
      ownerEncrypted(await text('AesOwner'), 256),
    ),
    plain: fixture('plain.pdf', 'application/pdf', await text('PlainText')),
  });
  page = await site.newPage();
  page.on('download', () => downloads++);
  await page.goto(`${site.origin}/#pdf`);
  await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
});

const tiles = () => page.getByRole('list', { name: 'صفحات المستند' }).getByRole('listitem');
const errorLine = async () =>
  (await page.getByRole('alert').count()) ? await page.getByRole('alert').textContent() : '';
const status = () => page.locator('.studio-status').textContent();
const mergeButton = () => page.getByRole('button', { name: /^نزّل الملف المدموج/ });
const unreadable = (name: string) => `تعذّرت قراءة ${name}. قد يكون محميًا بكلمة مرور أو تالفًا.`;
const thumbs = () => page.evaluate<ThumbnailGrid[]>(`(async () => { ${THUMBNAIL_GRIDS} })()`);
const thumbSources = () =>
  page
    .locator('.page-tile-thumb')
    .evaluateAll((all) => all.map((i) => (i as HTMLImageElement).src));

async function choose(...chosen: FixtureFile[]): Promise<void> {
  await page.locator('#pdf-input').setInputFiles(chosen);
  await expect.poll(status, { timeout: 60_000 }).toBe('');
}

async function startOver(): Promise<void> {
  if ((await tiles().count()) > 0) await page.getByRole('button', { name: 'ابدأ من جديد' }).click();
}

async function exportAll(): Promise<Uint8Array> {
  const [saved] = await Promise.all([page.waitForEvent('download'), mergeButton().press('Enter')]);
  return new Uint8Array(readFileSync(await saved.path()));
}

describe('damaged and camera images', () => {
  it('refuses a PNG missing rows, and writes the others as their thumbnails show them', async () => {
    await startOver();
    await choose(files.cutInside!);
    expect(await errorLine()).toBe(unreadable('cut-inside.png'));
    expect(await tiles().count()).toBe(0);

    await choose(files.cutEnd!, files.badCrc!, files.halfJpeg!, files.exif6!, files.exif8!);
    expect(await errorLine()).toBe('');
    expect(await tiles().count()).toBe(5);
    const shown = await thumbs();
    // The EXIF photos show upright in their tiles: 160 wide, 240 high.
    expect(shown.slice(3).map((t) => [t.width, t.height])).toEqual([
      [160, 240],
      [160, 240],
    ]);

    const pdf = await exportAll();
    qpdfCheck(pdf);
    const info = pageInfo(pdf);
    expect(info.map((p) => (p.width > p.height ? 'landscape' : 'upright'))).toEqual([
      'landscape',
      'landscape',
      'landscape',
      'upright',
      'upright',
    ]);
    shown.forEach((thumbnail, i) => {
      const { distance, contrast } = compareWithThumbnail(pdf, i + 1, thumbnail);
      // Something to compare (not a blank thumbnail), and the page shows it.
      expect(contrast, `page ${i + 1}`).toBeGreaterThan(60);
      expect(distance, `page ${i + 1}`).toBeLessThan(12);
    });
  });
});

describe('PDFs encrypted by their owner', () => {
  it('adds them without a word and writes their pages decrypted, never blank', async () => {
    await startOver();
    await choose(files.plain!, files.owner40!);
    expect(await errorLine()).toBe('');
    await choose(files.owner256!);
    expect(await tiles().count()).toBe(3);
    const shown = await thumbs();
    // Their text shows in the thumbnails.
    for (const t of shown) expect(Math.min(...t.cells)).toBeLessThan(250);

    const out = await exportAll();
    expect(pageTexts(out)).toEqual(['PlainText', 'Rc4Owner', 'AesOwner']);
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
    // The decrypted pages went out without a lock, and the status line says so.
    await expect.poll(status).toBe('الملف الناتج غير محمي بكلمة مرور');
    expect(await errorLine()).toBe('');
  });
});

describe('a writer that never returns', () => {
  const setHook = (hook: object | null) =>
    page.evaluate((value) => {
      (window as { __NIRVA_EXPORT_TEST__?: object | null }).__NIRVA_EXPORT_TEST__ = value;
    }, hook);

  it('is cancelled while the page keeps answering, leaving the list and no file', async () => {
    await startOver();
    await choose(files.plain!, files.exif6!, files.cutEnd!);
    const before = await thumbSources();
    const downloadsBefore = downloads;
    await setHook({ stallAt: 'exif6.jpg' });
    await mergeButton().press('Enter');
    const cancel = page.getByRole('button', { name: 'إلغاء', exact: true });
    await cancel.waitFor();
    expect(await status()).toBe('جارٍ تجهيز الملف…');
    // The keyboard waits on the cancel button while the export button is disabled.
    await expect.poll(() => cancel.evaluate((b) => b === document.activeElement)).toBe(true);
    expect(await mergeButton().isDisabled()).toBe(true);

    for (const colorScheme of ['light', 'dark'] as const) {
      await page.emulateMedia({ colorScheme });
      const results = await new AxeBuilder({ page })
        .options({ rules: { 'target-size': { enabled: true } } })
        .analyze();
      expect(results.violations.map((v) => `${colorScheme} ${v.id}`)).toEqual([]);
    }
    await page.emulateMedia({ colorScheme: 'light' });

    // The worker spins; the page answers at once.
    const started = Date.now();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
    expect(Date.now() - started).toBeLessThan(1000);
    await page.keyboard.press('Enter');
    await expect.poll(status, { timeout: 1000 }).toBe('');
    expect(await cancel.count()).toBe(0);
    expect(await errorLine()).toBe('');
    expect(await page.locator('.studio-result').count()).toBe(0);
    expect(await thumbSources()).toEqual(before);
    expect(await mergeButton().evaluate((b) => b === document.activeElement)).toBe(true);
    await page.waitForTimeout(500);
    expect(downloads).toBe(downloadsBefore);
  });

  it('is stopped after running far too long, naming the file, and the next export works', async () => {
    const before = await thumbSources();
    await setHook({ stallAt: 'cut-end.png', stepLimitMs: 8000 });
    await mergeButton().press('Enter');
    await expect
      .poll(errorLine, { timeout: 40_000 })
      .toBe(
        'تعذّر إنشاء الملف: طالت كتابة صفحات cut-end.png أكثر مما ينبغي فأُوقفت. احذف صفحاته من القائمة ثم أعد المحاولة.',
      );
    expect(await status()).toBe('');
    expect(await thumbSources()).toEqual(before);
    await setHook(null);
    const pdf = await exportAll();
    expect(pageInfo(pdf)).toHaveLength(3);
    expect(await errorLine()).toBe('');
  });
});
