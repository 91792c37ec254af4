// The PDF studio as a plain web page in Chromium: real files through the file input, the
// thumbnails PDF.js draws, the page operations by keyboard, and the downloaded document read
// back with qpdf and poppler.
import { AxeBuilder } from '@axe-core/playwright';
import { mkdirSync, readFileSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeJpeg, makePdf, makePng } from '../pdf-tools/fixtures';
import { pageInfo, pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import { cmykPdf, jbig2Pdf, jpeg2000Pdf } from '../pdf-tools/scanFixtures';
import { MODEL_PROBES, pageFixture, SCREENSHOTS } from './pageFixture';

interface FixtureFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

const fixture = (name: string, mimeType: string, bytes: Uint8Array | string): FixtureFile => ({
  name,
  mimeType,
  buffer: Buffer.from(bytes),
});

const site = pageFixture();
let page: Page;
let files: Record<
  'three' | 'wide' | 'jpegAsPng' | 'gif' | 'textAsPng' | 'truncated' | 'small',
  FixtureFile
>;
const outside: string[] = [];

beforeAll(async () => {
  const three = await makePdf([
    { text: 'Alpha1' },
    { text: 'Alpha2', width: 841.89, height: 595.28 },
    { text: 'Alpha3' },
  ]);
  files = {
    three: fixture('three.pdf', 'application/pdf', three),
    wide: fixture('wide.png', 'image/png', makePng(100, 50)),
    // A JPEG saved under a PNG name: it shows, so it must also export.
    jpegAsPng: fixture('photo.png', 'image/png', await makeJpeg(60, 80)),
    gif: fixture('anim.gif', 'image/gif', 'GIF89a\x01\x00\x01\x00\x00\x00\x00;'),
    textAsPng: fixture('notes.png', 'image/png', 'not a picture at all'),
    truncated: fixture('cut.pdf', 'application/pdf', three.slice(0, Math.floor(three.length / 3))),
    small: fixture('dot.png', 'image/png', makePng(20, 20)),
  };
  page = await site.newPage();
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${site.origin}/`) && !/^(data|blob):/.test(url) && !MODEL_PROBES.has(url))
      outside.push(url);
  });
  await page.goto(`${site.origin}/#pdf`);
  await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
});

afterAll(async () => {
  // Nothing of the user's files leaves the page (the assistant only probes for local models).
  expect(outside).toEqual([]);
});

const grid = () => page.getByRole('list', { name: 'صفحات المستند' });
const tiles = () => grid().getByRole('listitem');
const tileToggle = (n: number) => page.getByRole('button', { name: `صفحة ${n}`, exact: true });
const tileButton = (n: number, label: string) =>
  tiles()
    .nth(n - 1)
    .getByRole('button', { name: label, exact: true });
const addButton = () =>
  page.getByRole('button', { name: /^(اختر ملفات PDF أو صور|أضف ملفات أخرى)$/ });
const countLine = () => page.locator('.studio-count');
const errorLine = () => page.getByRole('alert');
const today = () => new Date().toISOString().slice(0, 10);
/** The "n / count" at a page's foot, as pdftotext lays it out (it may drop the spaces). */
const pageNumbers = (texts: string[]) =>
  texts.map((t) => t.match(/\d+\s*\/\s*\d+/)?.[0].replace(/\s/g, ''));

async function choose(...chosen: FixtureFile[]): Promise<void> {
  const before = await tiles().count();
  await page.locator('#pdf-input').setInputFiles(chosen);
  // The status line empties once the whole choice has been read.
  await expect
    .poll(() => page.locator('.studio-status').textContent(), { timeout: 60_000 })
    .toBe('');
  await expect.poll(() => tiles().count()).toBeGreaterThanOrEqual(before);
}

async function press(target: Locator, key = 'Enter'): Promise<void> {
  await target.focus();
  await page.keyboard.press(key);
}

/** Every thumbnail decoded, with its share of non-white pixels and its mean colour. */
async function thumbnails() {
  // Pages are listed at once; their thumbnails are drawn afterwards.
  await page.waitForFunction(() => !document.querySelector('.page-tile-placeholder'));
  return page.evaluate(async () => {
    const images = [...document.querySelectorAll<HTMLImageElement>('.page-tile-thumb')];
    const out = [];
    for (const image of images) {
      image.loading = 'eager';
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext('2d')!;
      context.drawImage(image, 0, 0);
      const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
      let ink = 0;
      let [red, green, blue] = [0, 0, 0];
      for (let i = 0; i < data.length; i += 4) {
        red += data[i]!;
        green += data[i + 1]!;
        blue += data[i + 2]!;
        if (data[i]! < 200 || data[i + 1]! < 200 || data[i + 2]! < 200) ink += 1;
      }
      const pixels = data.length / 4;
      out.push({
        width: image.naturalWidth,
        height: image.naturalHeight,
        ink: ink / pixels,
        mean: [red, green, blue].map((s) => Math.round(s / pixels)),
        source: image.src.slice(0, 5),
      });
    }
    return out;
  });
}

const blobThumbnails = () =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLImageElement>('.page-tile-thumb')]
      .map((image) => image.src)
      .filter((src) => src.startsWith('blob:')),
  );

/** Whether each address can still be fetched by the page. */
const readable = (urls: string[]) =>
  page.evaluate(
    (all) =>
      Promise.all(
        all.map((url) =>
          fetch(url).then(
            () => true,
            () => false,
          ),
        ),
      ),
    urls,
  );

async function download(button: Locator): Promise<{ name: string; bytes: Uint8Array }> {
  const [saved] = await Promise.all([page.waitForEvent('download'), press(button)]);
  const path = await saved.path();
  return { name: saved.suggestedFilename(), bytes: new Uint8Array(readFileSync(path)) };
}

describe('the PDF studio in a browser', () => {
  it('lists every page of a PDF and the images with thumbnails, showing progress', async () => {
    expect(await addButton().textContent()).toBe('اختر ملفات PDF أو صور');
    expect(await grid().count()).toBe(0);
    await page.evaluate(() => {
      const seen = { max: 0 };
      Object.assign(window, { progressSeen: seen });
      new MutationObserver(() => {
        const bar = document.querySelector('[role="progressbar"], progress');
        if (bar) seen.max = Math.max(seen.max, Number(bar.getAttribute('max')));
      }).observe(document.body, { subtree: true, childList: true, attributes: true });
    });
    await choose(files.three, files.wide, files.jpegAsPng);
    expect(await tiles().count()).toBe(5);
    expect(await addButton().textContent()).toBe('أضف ملفات أخرى');
    expect(await countLine().textContent()).toBe('5 صفحات من 3 ملفات · اضغط على صفحة لتحديدها');
    expect(await errorLine().count()).toBe(0);
    expect(
      await page.evaluate(
        () => (window as unknown as { progressSeen: { max: number } }).progressSeen.max,
      ),
    ).toBe(3);

    const thumbs = await thumbnails();
    expect(thumbs.map((t) => t.source)).toEqual(['data:', 'data:', 'data:', 'blob:', 'blob:']);
    // PDF pages are 220 pixels wide whatever their shape; the landscape one is less tall.
    expect(thumbs.slice(0, 3).map((t) => t.width)).toEqual([220, 220, 220]);
    expect(thumbs[0]!.height).toBe(312);
    expect(thumbs[1]!.height).toBeLessThan(220);
    for (const t of thumbs.slice(0, 3)) expect(t.ink).toBeGreaterThan(0.001);
    expect(thumbs.slice(3).map((t) => [t.width, t.height])).toEqual([
      [100, 50],
      [60, 80],
    ]);
  });

  it('lays the tiles out right to left, four to a row from 40rem and two below', async () => {
    const rows = async () => {
      const boxes = await tiles().evaluateAll((items) =>
        items.map((item) => item.getBoundingClientRect()).map((r) => [r.x, r.y]),
      );
      const firstRow = boxes.filter(([, y]) => Math.abs(y! - boxes[0]![1]!) < 1);
      return { perRow: firstRow.length, firstIsRightmost: boxes[0]![0]! > boxes[1]![0]! };
    };
    expect(await rows()).toEqual({ perRow: 4, firstIsRightmost: true });
    await page.setViewportSize({ width: 639, height: 820 });
    expect(await rows()).toEqual({ perRow: 2, firstIsRightmost: true });
    await page.setViewportSize({ width: 1180, height: 820 });
  });

  it('selects, moves, rotates and deletes by keyboard, keeping focus on the tile', async () => {
    const one = tileToggle(1);
    await press(one, 'Space');
    expect(await one.getAttribute('aria-pressed')).toBe('true');
    expect(await countLine().textContent()).toBe('5 صفحات من 3 ملفات · صفحة محددة');
    await press(one, 'Space');
    expect(await countLine().textContent()).toBe('5 صفحات من 3 ملفات · اضغط على صفحة لتحديدها');

    // Ends of the list: no way further.
    expect(await tileButton(1, 'تحريك للأمام').isDisabled()).toBe(true);
    expect(await tileButton(5, 'تحريك للخلف').isDisabled()).toBe(true);
    expect(await tileButton(2, 'تحريك للأمام').isDisabled()).toBe(false);

    // Alpha3 goes ahead of Alpha2, then ahead of Alpha1 where its up arrow ends.
    await press(tileButton(3, 'تحريك للأمام'));
    await press(page.locator(':focus'));
    expect(await tileButton(1, 'تحريك للأمام').isDisabled()).toBe(true);
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(
      'تحريك للخلف',
    );
    await page.keyboard.press('Enter'); // back down: Alpha1, Alpha3, Alpha2
    expect(await tileButton(2, 'تحريك للخلف').evaluate((b) => b === document.activeElement)).toBe(
      true,
    );

    await press(tileButton(1, 'تدوير'));
    expect(await page.locator('.page-tile-thumb').first().getAttribute('style')).toContain(
      'rotate(90deg)',
    );

    // Deleting Alpha2 (third) hands focus to the tile that takes its place.
    await press(tileButton(3, 'حذف الصفحة'));
    expect(await tiles().count()).toBe(4);
    expect(await tileButton(3, 'حذف الصفحة').evaluate((b) => b === document.activeElement)).toBe(
      true,
    );
    // The deleted page's file still counts.
    expect(await countLine().textContent()).toBe('4 صفحات من 3 ملفات · اضغط على صفحة لتحديدها');
  });

  it('downloads all pages with page numbers, and the selected ones alone', async () => {
    const extract = page.getByRole('button', { name: /^استخرج الصفحات المحددة فقط/ });
    expect(await extract.textContent()).toBe('استخرج الصفحات المحددة فقط (0)');
    expect(await extract.isDisabled()).toBe(true);
    await press(tileToggle(4), 'Space');
    await press(tileToggle(2), 'Space');
    expect(await extract.textContent()).toBe('استخرج الصفحات المحددة فقط (2)');
    await press(page.getByRole('checkbox', { name: 'أضف أرقام الصفحات أسفل كل صفحة' }), 'Space');

    const merge = page.getByRole('button', { name: 'نزّل الملف المدموج (4 صفحات)' });
    const all = await download(merge);
    expect(all.name).toBe(`nirva-document-${today()}.pdf`);
    qpdfCheck(all.bytes);
    const texts = pageTexts(all.bytes);
    expect(texts[0]).toContain('Alpha1');
    expect(texts[1]).toContain('Alpha3');
    expect(pageNumbers(texts)).toEqual(['1/4', '2/4', '3/4', '4/4']);
    const info = pageInfo(all.bytes);
    expect(info.map((p) => p.rotation)).toEqual([90, 0, 0, 0]);
    // The 100 × 50 PNG on landscape A4; the JPEG named .png on upright A4.
    expect(info.slice(2).map((p) => [p.width, p.height])).toEqual([
      [841.89, 595.28],
      [595.28, 841.89],
    ]);
    const result = page.locator('.studio-result');
    await expect
      .poll(() => result.textContent())
      .toMatch(new RegExp(`^جاهز: nirva-document-${today()}\\.pdf · \\d+ ك\\.بتنزيل مجددًا`));
    // A plain browser without a share sheet for files offers no share button.
    expect(await result.getByRole('button').allTextContents()).toEqual(['تنزيل مجددًا']);

    const picked = await download(extract);
    expect(picked.name).toBe(`nirva-pages-${today()}.pdf`);
    const pickedTexts = pageTexts(picked.bytes);
    expect(pickedTexts).toHaveLength(2);
    expect(pickedTexts[0]).toContain('Alpha3');
    expect(pageNumbers(pickedTexts)).toEqual(['1/2', '2/2']);

    const again = await download(result.getByRole('button', { name: 'تنزيل مجددًا' }));
    expect(Buffer.from(again.bytes).equals(Buffer.from(picked.bytes))).toBe(true);
    // Moving keeps the result; a selection change clears it.
    await press(tileButton(2, 'تحريك للخلف'));
    expect(await result.count()).toBe(1);
    await press(tileToggle(1), 'Space');
    expect(await result.count()).toBe(0);
  });

  it.each([
    ['GIF', 'gif', 'الملف anim.gif ليس PDF ولا صورة JPG/PNG.'],
    ['text named .png', 'textAsPng', 'تعذّرت قراءة notes.png. قد يكون محميًا بكلمة مرور أو تالفًا.'],
    ['truncated PDF', 'truncated', 'تعذّرت قراءة cut.pdf. قد يكون محميًا بكلمة مرور أو تالفًا.'],
  ] as const)(
    'refuses a %s and still adds the other file of the choice',
    async (_, key, message) => {
      const before = await tiles().count();
      await choose(files[key], files.small);
      expect(await errorLine().textContent()).toBe(message);
      expect(await tiles().count()).toBe(before + 1);
    },
  );

  it('shows scanned pages (JPEG 2000, CMYK, JBIG2) in their thumbnails', async () => {
    const imageUrls = await blobThumbnails();
    expect(imageUrls.length).toBeGreaterThan(0);
    const listed = await tiles().count();
    await press(page.getByRole('button', { name: 'ابدأ من جديد' }));
    expect(await grid().count()).toBe(0);
    // Starting over can be undone, so the images' object URLs stay with the undo history.
    expect(await readable(imageUrls)).toEqual(imageUrls.map(() => true));
    // Focus does not fall out of the screen with the last tile.
    expect(await addButton().evaluate((b) => b === document.activeElement)).toBe(true);
    expect(await page.locator('.studio-undo-offer').textContent()).toBe('بدأت من جديد.تراجع');
    await press(page.locator('.studio-undo-button'));
    expect(await tiles().count()).toBe(listed);
    await press(page.getByRole('button', { name: 'ابدأ من جديد' }));
    expect(await grid().count()).toBe(0);
    await choose(
      fixture('scan-jpx.pdf', 'application/pdf', jpeg2000Pdf()),
      fixture('scan-cmyk.pdf', 'application/pdf', cmykPdf()),
      fixture('scan-jbig2.pdf', 'application/pdf', jbig2Pdf()),
    );
    // Starting over kept the last message; the next intake cleared it.
    expect(await errorLine().count()).toBe(0);
    const thumbs = await thumbnails();
    expect(thumbs).toHaveLength(3);
    // The JBIG2 page is black on its left half only.
    expect(thumbs[2]!.ink).toBeGreaterThan(0.4);
    expect(thumbs[2]!.ink).toBeLessThan(0.6);
    for (const t of thumbs.slice(0, 2)) {
      expect(t.ink).toBeGreaterThan(0.9);
      // Red, green, blue and black quarters: no channel dominates, none is blank.
      for (const channel of t.mean) expect(channel).toBeGreaterThan(30);
      for (const channel of t.mean) expect(channel).toBeLessThan(160);
    }
  });

  it.each(['light', 'dark'] as const)(
    'has no accessibility violations with pages listed, target size included (%s)',
    async (colorScheme) => {
      await page.emulateMedia({ colorScheme });
      await page.evaluate(() => document.fonts.ready);
      mkdirSync(SCREENSHOTS, { recursive: true });
      await page.screenshot({ path: `${SCREENSHOTS}/page-pdf-${colorScheme}.png`, fullPage: true });
      const results = await new AxeBuilder({ page })
        .options({ rules: { 'target-size': { enabled: true } } })
        .analyze();
      const found = results.violations.map(
        (v) =>
          `${v.id}: ${v.nodes.map((node) => `${String(node.target)} ${node.failureSummary ?? ''}`).join(' ')}`,
      );
      expect(found).toEqual([]);
    },
  );

  it('deleting every page brings back the empty screen', async () => {
    while ((await tiles().count()) > 1) await press(tileButton(1, 'حذف الصفحة'));
    // A single page can move neither way.
    expect(await tileButton(1, 'تحريك للأمام').isDisabled()).toBe(true);
    expect(await tileButton(1, 'تحريك للخلف').isDisabled()).toBe(true);
    await press(tileButton(1, 'حذف الصفحة'));
    expect(await grid().count()).toBe(0);
    expect(await page.getByRole('heading', { name: 'التصدير' }).count()).toBe(0);
    expect(await addButton().textContent()).toBe('اختر ملفات PDF أو صور');
    expect(await countLine().count()).toBe(0);
  });

  it('keeps a long file name in the status line on one line from 720 px, whole in its title', async () => {
    await page.setViewportSize({ width: 720, height: 700 });
    await page.evaluate(() => {
      const seen: { text: string; fits: boolean; isolated: string }[] = [];
      Object.assign(window, { statusSeen: seen });
      new MutationObserver(() => {
        const line = document.querySelector<HTMLElement>('.studio-status');
        if (!line?.textContent || seen.some((s) => s.text === line.textContent)) return;
        const style = getComputedStyle(line);
        const fits =
          line.scrollWidth <= line.clientWidth ||
          (style.textOverflow === 'ellipsis' &&
            style.whiteSpace === 'nowrap' &&
            line.title.replace(/[\u2068\u2069]/g, '') === line.textContent);
        const isolated = line.querySelector('bdi')?.textContent ?? '';
        seen.push({ text: line.textContent, fits, isolated });
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    const name = `${'تقرير-الربع-الأخير-من-السنة-المالية-'.repeat(3)}libtasn1.png`;
    await choose({ ...files.small, name });
    const seen = await page.evaluate(
      () =>
        (window as unknown as { statusSeen: { text: string; fits: boolean; isolated: string }[] })
          .statusSeen,
    );
    expect(seen).toContainEqual({ text: `جارٍ قراءة ${name}…`, fits: true, isolated: name });
    expect(seen.every((s) => s.fits)).toBe(true);
    await page.setViewportSize({ width: 1180, height: 820 });
    await press(page.getByRole('button', { name: 'ابدأ من جديد' }));
  });

  it('keeps the pages and their images when going home and back', async () => {
    await choose(files.small);
    const imageUrls = await blobThumbnails();
    expect(await readable(imageUrls)).toEqual([true]);
    await press(page.getByRole('button', { name: 'الرئيسية' }));
    await page.getByRole('heading', { level: 1, name: 'نيرفا للكمبيوتر' }).waitFor();
    expect(await readable(imageUrls)).toEqual([true]);
    await page.getByRole('button', { name: /استوديو PDF/ }).click();
    await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
    expect(await tiles().count()).toBe(1);
    expect(await blobThumbnails()).toEqual(imageUrls);
  });
});
