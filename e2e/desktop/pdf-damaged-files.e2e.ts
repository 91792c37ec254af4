// The PDF studio in the real desktop window with damaged, encrypted and camera files: the
// writer's worker runs under the nirva:// scheme and its content policy, cut and broken
// images are refused or written as their thumbnails show them, EXIF photos come out upright,
// owner-encrypted PDFs are written decrypted, never blank, and a writer that never returns is cancelled
// while the window keeps answering.
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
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
import { startDesktop, type Desktop } from './harness';

const scratch = mkdtempSync(join(tmpdir(), 'nirva-damaged-e2e-'));
const at = (name: string) => join(scratch, name);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
let desktop: Desktop;

beforeAll(async () => {
  const png = detailedPng();
  const photo = asymmetricJpeg(240, 160);
  writeFileSync(at('cut-inside.png'), pngCutInsideData(png));
  writeFileSync(at('cut-end.png'), pngCutBeforeEnd(png));
  writeFileSync(at('bad-crc.png'), pngWithBadCrc(png));
  writeFileSync(at('half.jpg'), cutShare(asymmetricJpeg(240, 160, true), 0.5));
  writeFileSync(at('exif6.jpg'), withExifOrientation(photo, 6));
  writeFileSync(at('exif8.jpg'), withExifOrientation(photo, 8));
  writeFileSync(at('plain.pdf'), await makePdf([{ text: 'PlainText' }]));
  writeFileSync(at('owner40.pdf'), ownerEncrypted(await makePdf([{ text: 'Rc4Owner' }]), 40));
  writeFileSync(at('owner256.pdf'), ownerEncrypted(await makePdf([{ text: 'AesOwner' }]), 256));

  desktop = await startDesktop();
  await desktop.restartAt('pdf');
  await desktop.waitFor(`return !!document.querySelector('#pdf-input')`);
});

afterAll(async () => {
  await desktop?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const tileCount = () =>
  desktop.execute<number>(`return document.querySelectorAll('.page-tile').length`);
const errorText = () =>
  desktop.execute<string>(`return document.querySelector('[role="alert"]')?.textContent ?? ''`);
const thumbSources = () =>
  desktop.execute<string[]>(
    `return [...document.querySelectorAll('.page-tile-thumb')].map((i) => i.src)`,
  );
const thumbs = () => desktop.executeAsync<ThumbnailGrid[]>(THUMBNAIL_GRIDS);
const unreadable = (name: string) => `تعذّرت قراءة ${name}. قد يكون محميًا بكلمة مرور أو تالفًا.`;

async function click(name: string): Promise<void> {
  const element = await desktop.waitFor<Record<string, string>>(
    `const button = [...document.querySelectorAll('button')].find(
       (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(name)});
     if (!button) return null;
     button.scrollIntoView({ block: 'center' });
     return button;`,
  );
  await desktop.clickElement(element);
}

async function choose(names: string[]): Promise<void> {
  await desktop.invoke('test_preset_dialog', { open: names.map(at) });
  const label = await desktop.execute<string>(
    `return document.querySelector('.studio-wide').textContent`,
  );
  await click(label);
  await desktop.waitFor(
    `return document.querySelector('.studio-status').textContent === ''`,
    60_000,
  );
  // The status line is empty before the press has been handled too: wait for the picker's answer.
  await sleep(300);
  await desktop.waitFor(
    `return document.querySelector('.studio-status').textContent === ''`,
    60_000,
  );
}

async function startOver(): Promise<void> {
  if ((await tileCount()) > 0) await click('ابدأ من جديد');
}

const mergeLabel = () =>
  desktop.execute<string>(
    `return [...document.querySelectorAll('button')].map((b) => b.textContent.trim())
       .find((t) => t.startsWith('احفظ الملف المدموج'))`,
  );

async function saveAll(path: string): Promise<Uint8Array> {
  await desktop.invoke('test_preset_dialog', { save: path });
  await click(await mergeLabel());
  await desktop.waitFor(
    `return document.querySelector('.studio-result-path')?.textContent === ${JSON.stringify(path)}`,
    60_000,
  );
  return new Uint8Array(readFileSync(path));
}

describe('damaged and camera images in the desktop window', () => {
  it('refuses a PNG missing rows, and writes the others as their thumbnails show them', async () => {
    await choose(['cut-inside.png']);
    expect(await errorText()).toBe(unreadable('cut-inside.png'));
    expect(await tileCount()).toBe(0);

    // What the view cannot decode at all (WebKit draws nothing for a PNG or JPEG cut short or
    // with a wrong checksum) is refused by name; what it decodes is kept.
    const kept: string[] = [];
    for (const name of ['cut-end.png', 'bad-crc.png', 'half.jpg', 'exif6.jpg', 'exif8.jpg']) {
      const before = await tileCount();
      await choose([name]);
      if ((await tileCount()) === before + 1) kept.push(name);
      else expect(await errorText()).toBe(unreadable(name));
    }
    expect(kept.slice(-2)).toEqual(['exif6.jpg', 'exif8.jpg']);
    const shown = await thumbs();
    expect(shown.slice(-2).map((t) => [t.width, t.height])).toEqual([
      [160, 240],
      [160, 240],
    ]);

    const pdf = await saveAll(at('images.pdf'));
    qpdfCheck(pdf);
    const info = pageInfo(pdf);
    expect(info.slice(-2).map((p) => p.width < p.height)).toEqual([true, true]);
    shown.forEach((thumbnail, i) => {
      const { distance, contrast } = compareWithThumbnail(pdf, i + 1, thumbnail);
      expect(contrast, `page ${i + 1}`).toBeGreaterThan(60);
      expect(distance, `page ${i + 1}`).toBeLessThan(12);
    });
  });
});

describe('PDFs encrypted by their owner in the desktop window', () => {
  it('adds them without a word and writes their pages decrypted, never blank', async () => {
    await startOver();
    await choose(['plain.pdf', 'owner256.pdf']);
    expect(await errorText()).toBe('');
    await choose(['owner40.pdf']);
    expect(await tileCount()).toBe(3);
    const pdf = await saveAll(at('owner-out.pdf'));
    qpdfCheck(pdf);
    expect(pageTexts(pdf)).toEqual(['PlainText', 'AesOwner', 'Rc4Owner']);
    expect(
      await desktop.execute<string>(`return document.querySelector('.studio-status').textContent`),
    ).toBe('الملف الناتج غير محمي بكلمة مرور');
  });
});

describe('a writer that never returns, in the desktop window', () => {
  it('is cancelled while the window keeps answering, leaving the list and no file', async () => {
    await startOver();
    await choose(['plain.pdf', 'exif6.jpg', 'exif8.jpg']);
    expect(await tileCount()).toBe(3);
    const before = await thumbSources();
    await desktop.execute(`window.__NIRVA_EXPORT_TEST__ = { stallAt: 'exif6.jpg' }`);
    const files = readdirSync(scratch);
    await click(await mergeLabel());
    await desktop.waitFor(
      `return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'إلغاء')`,
    );
    await sleep(500);
    // The worker spins; the window answers a script and paints a frame within a second.
    const started = Date.now();
    await desktop.executeAsync(
      `await new Promise((done) => requestAnimationFrame(done)); return 1;`,
    );
    expect(Date.now() - started).toBeLessThan(1000);
    await click('إلغاء');
    await desktop.waitFor(
      `return document.querySelector('.studio-status').textContent === ''`,
      1000,
    );
    expect(await errorText()).toBe('');
    expect(await thumbSources()).toEqual(before);
    expect(await desktop.execute(`return document.querySelector('.studio-result')`)).toBe(null);
    await sleep(1000);
    expect(readdirSync(scratch)).toEqual(files);
  });

  it('is stopped after running far too long, naming the file', async () => {
    const before = await thumbSources();
    await desktop.execute(
      `window.__NIRVA_EXPORT_TEST__ = { stallAt: 'exif8.jpg', stepLimitMs: 8000 }`,
    );
    const files = readdirSync(scratch);
    await click(await mergeLabel());
    await desktop.waitFor(`return document.querySelector('[role="alert"]')`, 40_000);
    expect(await errorText()).toBe(
      'تعذّر إنشاء الملف: طالت كتابة صفحات exif8.jpg أكثر مما ينبغي فأُوقفت. احذف صفحاته من القائمة ثم أعد المحاولة.',
    );
    expect(await thumbSources()).toEqual(before);
    expect(readdirSync(scratch)).toEqual(files);
    await desktop.execute(`window.__NIRVA_EXPORT_TEST__ = undefined`);
    const pdf = await saveAll(at('after.pdf'));
    expect(pageInfo(pdf)).toHaveLength(3);
  });
});
