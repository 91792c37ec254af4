// The PDF studio in the real desktop window: files chosen in the native picker (answered by
// test_preset_dialog), thumbnails drawn by PDF.js inside the content policy, page operations,
// and the document written through the save dialog, read back with qpdf and poppler.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { encryptPdf, makeJpeg, makePdf, makePng, textPages } from '../pdf-tools/fixtures';
import { pageInfo, pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import { cmykPdf, jbig2Pdf, jpeg2000Pdf, jpegPdf } from '../pdf-tools/scanFixtures';
import { startDesktop, type Desktop } from './harness';

const scratch = mkdtempSync(join(tmpdir(), 'nirva-pdf-e2e-'));
const at = (name: string) => join(scratch, name);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
let desktop: Desktop;
const LONG = 1500;

beforeAll(async () => {
  const three = await makePdf([
    { text: 'Bravo1' },
    { text: 'Bravo2', rotate: 90 },
    { text: 'Bravo3' },
  ]);
  writeFileSync(at('three.pdf'), three);
  writeFileSync(at('wide.png'), makePng(100, 50));
  writeFileSync(at('photo.jpg'), await makeJpeg(60, 80));
  writeFileSync(at('anim.gif'), 'GIF89a\x01\x00\x01\x00\x00\x00\x00;', 'latin1');
  writeFileSync(at('notes.png'), 'not a picture at all');
  writeFileSync(at('cut.pdf'), three.slice(0, Math.floor(three.length / 3)));
  writeFileSync(at('locked.pdf'), encryptPdf(await makePdf([{ text: 'L' }])));
  writeFileSync(at('scan-jpx.pdf'), jpeg2000Pdf());
  writeFileSync(at('scan-cmyk.pdf'), cmykPdf());
  writeFileSync(at('scan-jbig2.pdf'), jbig2Pdf());
  writeFileSync(at('scan-dct-colour.pdf'), jpegPdf());
  writeFileSync(at('scan-dct-grey.pdf'), jpegPdf({ grey: true }));
  writeFileSync(at('scan-dct-exif.pdf'), jpegPdf({ orientation: 6 }));
  // Opens without a password; its streams are encrypted by its owner.
  writeFileSync(at('plain.pdf'), await makePdf([{ text: 'Owner' }]));
  execFileSync('qpdf', ['--encrypt', '', 'owner', '256', '--', at('plain.pdf'), at('owner.pdf')]);
  // The same without its file identifier, which an encrypted file must have: PDF.js shows it,
  // the writer cannot decrypt it.
  writeFileSync(at('no-id.pdf'), withoutFileId(new Uint8Array(readFileSync(at('owner.pdf')))));
  writeFileSync(at('long.pdf'), await makePdf(textPages('Long', LONG)));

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
const countLine = () =>
  desktop.execute<string>(`return document.querySelector('.studio-count')?.textContent ?? ''`);

/** A real pointer click on the button whose text or label is exactly `name` (the nth such). */
async function click(name: string, nth = 0): Promise<void> {
  const element = await desktop.waitFor<Record<string, string>>(
    `const found = [...document.querySelectorAll('button')].filter(
       (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(name)});
     const button = found[${nth}];
     if (!button) return null;
     button.scrollIntoView({ block: 'center' });
     return button;`,
  );
  await desktop.clickElement(element);
}

const ADD = /^(اختر ملفات PDF أو صور|أضف ملفات أخرى)$/;

/** Answers the next picker with these files and presses the add button. */
async function choose(names: string[] | null, expectedTiles: number | null): Promise<void> {
  await desktop.invoke('test_preset_dialog', { open: names && names.map(at) });
  const label = await desktop.execute<string>(
    `return document.querySelector('.studio-wide').textContent`,
  );
  expect(label).toMatch(ADD);
  await click(label);
  const tiles =
    expectedTiles === null
      ? ''
      : `document.querySelectorAll('.page-tile').length === ${expectedTiles} &&`;
  await desktop.waitFor(
    `return ${tiles} document.querySelector('.studio-status').textContent === ''`,
    60_000,
  );
}

async function savedTo(path: string, button: string): Promise<void> {
  await desktop.invoke('test_preset_dialog', { save: path });
  await click(button);
  await desktop.waitFor(
    `return document.querySelector('.studio-result-path')?.textContent === ${JSON.stringify(path)}`,
    60_000,
  );
}

/** The file with its trailer's /ID blanked out, every offset kept. */
function withoutFileId(pdf: Uint8Array): Uint8Array {
  const text = Buffer.from(pdf).toString('latin1');
  const cut = text.replace(/\/ID\s*\[[^\]]*\]/, (id) => ' '.repeat(id.length));
  return new Uint8Array(Buffer.from(cut, 'latin1'));
}

/**
 * `measure` (page-side script, given `context`, `w` and `h` of the thumbnail drawn on a canvas)
 * run on every thumbnail, once all are drawn (they follow the listing).
 */
const measureThumbnails = async <T>(measure: string) => {
  await desktop.waitFor(`return !document.querySelector('.page-tile-placeholder')`, 60_000);
  return desktop.executeAsync<T[]>(`
    const measure = (context, w, h) => { ${measure} };
    const out = [];
    for (const image of document.querySelectorAll('.page-tile-thumb')) {
      image.loading = 'eager';
      await image.decode();
      const canvas = document.createElement('canvas');
      const [w, h] = [image.naturalWidth, image.naturalHeight];
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      out.push(measure(context, w, h));
    }
    return out;`);
};

/** Every thumbnail's share of non-white pixels. */
const thumbnailInk = () =>
  measureThumbnails<number>(`
    const { data } = context.getImageData(0, 0, w, h);
    let ink = 0;
    for (let i = 0; i < data.length; i += 4)
      if (data[i] < 200 || data[i + 1] < 200 || data[i + 2] < 200) ink += 1;
    return ink / (data.length / 4);`);

/** Each thumbnail's mean colour in its four quarters: top left, top right, bottom left, bottom right. */
const thumbnailQuarters = () =>
  measureThumbnails<[number, number, number][]>(`
    const quarter = (x, y) => {
      // The middle of the quarter, clear of the edges JPEG blurs.
      const { data } = context.getImageData(x + w / 8, y + h / 8, w / 4, h / 4);
      const sum = [0, 0, 0];
      for (let i = 0; i < data.length; i += 4) for (let c = 0; c < 3; c++) sum[c] += data[i + c];
      return sum.map((v) => Math.round(v / (data.length / 4)));
    };
    return [quarter(0, 0), quarter(w / 2, 0), quarter(0, h / 2), quarter(w / 2, h / 2)];`);

/** The name of a mean colour: black, grey, or the channel that stands out. */
function colourName([r, g, b]: [number, number, number]): string {
  if (Math.max(r, g, b) < 60) return 'black';
  if (Math.max(r, g, b) - Math.min(r, g, b) < 25) return 'grey';
  return r > g && r > b ? 'red' : g > b ? 'green' : 'blue';
}

describe('the PDF studio in the desktop window', () => {
  it('adds a PDF and images from the picker, with thumbnails, and cancelling changes nothing', async () => {
    await choose(['three.pdf', 'wide.png', 'photo.jpg'], 5);
    expect(await countLine()).toBe('5 صفحات من 3 ملفات · اضغط على صفحة لتحديدها');
    const ink = await thumbnailInk();
    expect(ink).toHaveLength(5);
    for (const share of ink) expect(share).toBeGreaterThan(0.001);
    // The page stored turned a quarter shows turned: wider than tall.
    const sizes = await desktop.execute<number[][]>(
      `return [...document.querySelectorAll('.page-tile-thumb')].map((i) => [i.naturalWidth, i.naturalHeight])`,
    );
    expect(sizes[1]![0]).toBe(220);
    expect(sizes[1]![1]).toBeLessThan(220);

    await choose(['anim.gif', 'wide.png'], 6);
    const message = await errorText();
    expect(message).toBe('الملف anim.gif ليس PDF ولا صورة JPG/PNG.');
    await desktop.invoke('test_preset_dialog', { open: null });
    await click('أضف ملفات أخرى');
    await sleep(1500);
    expect([await tileCount(), await errorText()]).toEqual([6, message]);
  });

  it.each([
    ['notes.png', 'تعذّرت قراءة notes.png. قد يكون محميًا بكلمة مرور أو تالفًا.'],
    ['cut.pdf', 'تعذّرت قراءة cut.pdf. قد يكون محميًا بكلمة مرور أو تالفًا.'],
  ])('refuses %s and still adds the other file', async (bad, message) => {
    const before = await tileCount();
    await choose([bad, 'wide.png'], before + 1);
    expect(await errorText()).toBe(message);
  });

  it('arranges pages and saves all of them, then the selected ones, through the save dialog', async () => {
    // Keep the PDF's three pages and the photo: Bravo1, Bravo2, Bravo3, wide, photo.
    while ((await tileCount()) > 5) await click('حذف الصفحة', 5);
    await click('حذف الصفحة', 3); // wide.png
    await click('تحريك للأمام', 2); // Bravo3 ahead of Bravo2
    await click('تدوير', 2); // Bravo2 (stored at 90) turned once more
    await click('صفحة 4'); // photo
    await click('صفحة 2'); // Bravo3
    await desktop.execute(`document.querySelector('.studio-checkbox').click()`);
    expect(await countLine()).toBe('4 صفحات من 6 ملفات · صفحتان محددتان');

    const all = at('عقد موقع 2026.pdf');
    await savedTo(all, 'احفظ الملف المدموج (4 صفحات)');
    // The card names the file as saved, and the name and size each keep their own order:
    // right to left, "جاهز:" first, then the name, then the size.
    const result = await desktop.execute<{ text: string; order: number[] }>(
      `const card = document.querySelector('.studio-result');
      const right = (el) => el.getClientRects()[0].right;
      const line = card.querySelector('p');
      return { text: card.textContent, order: [right(line),
        right(line.querySelector('.studio-result-name')), right(line.querySelector('.studio-result-size'))] };`,
    );
    expect(result.text).toMatch(/^جاهز: عقد موقع 2026\.pdf · \d+ ك\.ب/);
    expect(result.text).not.toContain('مشاركة');
    const [lineEnd, nameEnd, sizeEnd] = result.order as [number, number, number];
    expect(nameEnd).toBeLessThan(lineEnd - 20);
    expect(sizeEnd).toBeLessThan(nameEnd - 60);
    const bytes = new Uint8Array(readFileSync(all));
    qpdfCheck(bytes);
    const texts = pageTexts(bytes);
    expect(texts.map((t) => t.match(/Bravo\d/)?.[0] ?? '')).toEqual([
      'Bravo1',
      'Bravo3',
      'Bravo2',
      '',
    ]);
    expect(texts.map((t) => t.match(/\d+\s*\/\s*\d+/)?.[0].replace(/\s/g, ''))).toEqual([
      '1/4',
      '2/4',
      '3/4',
      '4/4',
    ]);
    expect(pageInfo(bytes).map((p) => p.rotation)).toEqual([0, 0, 180, 0]);

    // Cancelling the second save keeps the first path; a folder that is not there fails.
    await desktop.invoke('test_preset_dialog', { save: null });
    await click('احفظ نسخة أخرى');
    await sleep(1500);
    expect(await errorText()).toBe('');
    expect(
      await desktop.execute(`return document.querySelector('.studio-result-path')?.textContent`),
    ).toBe(all);
    await desktop.invoke('test_preset_dialog', { save: at('missing/x.pdf') });
    await click('احفظ نسخة أخرى');
    await desktop.waitFor(
      `return document.querySelector('[role="alert"]')?.textContent === 'تعذّر حفظ الملف في المكان المختار. جرّب مجلدًا آخر.'`,
    );
    expect(existsSync(at('missing'))).toBe(false);

    const picked = at('picked.pdf');
    await savedTo(picked, 'استخرج الصفحات المحددة فقط (2)');
    const pickedTexts = pageTexts(new Uint8Array(readFileSync(picked)));
    expect(pickedTexts).toHaveLength(2);
    expect(pickedTexts[0]).toContain('Bravo3');
  });

  it('asks for a password in the window: wrong, then skipped; then right, and exports it unlocked', async () => {
    await click('ابدأ من جديد');
    const askedFor = (name: string) =>
      `return document.querySelector('dialog[open] .password-file')?.textContent === ${JSON.stringify(name)}`;
    const field = () =>
      desktop.waitFor<Record<string, string>>(
        `return document.querySelector('dialog[open] input')`,
      );
    await desktop.invoke('test_preset_dialog', { open: [at('locked.pdf'), at('wide.png')] });
    await click('اختر ملفات PDF أو صور');
    await desktop.waitFor(askedFor('locked.pdf'), 60_000);
    await desktop.typeInto(await field(), 'wrong');
    await click('افتح');
    await desktop.waitFor(
      `return document.querySelector('dialog[open] [role="alert"]')?.textContent === 'كلمة المرور غير صحيحة'`,
      60_000,
    );
    await click('تخطَّ');
    await desktop.waitFor(
      `return document.querySelectorAll('.page-tile').length === 1 &&
         document.querySelector('.studio-status').textContent === ''`,
      60_000,
    );
    expect(await errorText()).toBe('تعذّرت قراءة locked.pdf. قد يكون محميًا بكلمة مرور أو تالفًا.');

    await desktop.invoke('test_preset_dialog', { open: [at('locked.pdf'), at('owner.pdf')] });
    await click('أضف ملفات أخرى');
    await desktop.waitFor(askedFor('locked.pdf'), 60_000);
    await desktop.typeInto(await field(), 'secret');
    await click('افتح');
    await desktop.waitFor(
      `return document.querySelectorAll('.page-tile').length === 3 &&
         document.querySelector('.studio-status').textContent === ''`,
      60_000,
    );
    expect(await errorText()).toBe('');
    const out = at('unlocked.pdf');
    await savedTo(out, 'احفظ الملف المدموج (3 صفحات)');
    const bytes = new Uint8Array(readFileSync(out));
    expect(execFileSync('qpdf', ['--show-encryption', out], { encoding: 'utf8' })).toContain(
      'File is not encrypted',
    );
    // The page numbers switch is still on from before.
    expect(pageTexts(bytes).map((t) => t.match(/^(L|Owner)\b/)?.[0] ?? '')).toEqual([
      '',
      'L',
      'Owner',
    ]);
    expect(
      await desktop.execute<string>(`return document.querySelector('.studio-status').textContent`),
    ).toBe('الملف الناتج غير محمي بكلمة مرور');
  });

  it('says so when a document cannot be written, keeping the pages', async () => {
    await click('ابدأ من جديد');
    await choose(['no-id.pdf'], 1);
    await click('احفظ الملف المدموج (صفحة واحدة)');
    await desktop.waitFor(
      `return document.querySelector('[role="alert"]')?.textContent === 'تعذّر إنشاء الملف: تعذّرت كتابة صفحات no-id.pdf، فقد يكون تالفًا. احذف صفحاته من القائمة ثم أعد المحاولة.'`,
      60_000,
    );
    expect(await tileCount()).toBe(1);
    expect(await desktop.execute(`return document.querySelector('.studio-result')`)).toBe(null);
  });

  it('shows scanned pages (JPEG 2000, CMYK, JBIG2) in their thumbnails', async () => {
    await click('ابدأ من جديد');
    await choose(['scan-jpx.pdf', 'scan-cmyk.pdf', 'scan-jbig2.pdf'], 3);
    expect(await errorText()).toBe('');
    const ink = await thumbnailInk();
    expect(ink).toHaveLength(3);
    for (const share of ink.slice(0, 2)) expect(share).toBeGreaterThan(0.9);
    // The JBIG2 page is black on its left half only.
    expect(ink[2]).toBeGreaterThan(0.4);
    expect(ink[2]).toBeLessThan(0.6);
  });

  it('shows JPEG scans in colour and in grey as a PDF reader does, a camera turn ignored', async () => {
    await click('ابدأ من جديد');
    await choose(['scan-dct-colour.pdf', 'scan-dct-grey.pdf', 'scan-dct-exif.pdf'], 3);
    expect(await errorText()).toBe('');
    const [colour, grey, exif] = await thumbnailQuarters();
    expect(colour!.map(colourName)).toEqual(['red', 'green', 'blue', 'black']);
    expect(exif!.map(colourName)).toEqual(['red', 'green', 'blue', 'black']);
    expect(grey!.map(colourName)).toEqual(['grey', 'grey', 'grey', 'black']);
    // Luma of the quarters: green 107, red 86, blue 61, black 10.
    const [red, green, blue] = grey!.map(([r]) => r);
    expect(green!).toBeGreaterThan(red!);
    expect(red!).toBeGreaterThan(blue!);
  });

  it('lists a 1,500-page PDF at once, keeping only the rows near the screen in the document', async () => {
    await desktop.restartAt('pdf');
    await desktop.waitFor(`return !!window.__nirvaStudio`);
    const budget = 256 * 1024;
    await desktop.execute(`window.__nirvaStudio.thumbnailBudget = ${budget}`);
    await choose(['long.pdf'], null);
    await desktop.waitFor(
      `return document.querySelector('.studio-count')?.textContent.startsWith('${LONG} ')`,
    );
    expect(await countLine()).toBe(`${LONG} صفحة من ملف واحد · اضغط على صفحة لتحديدها`);
    const shown = await tileCount();
    expect(shown).toBeGreaterThan(8);
    expect(shown).toBeLessThan(100);

    const drawn = (position: number) =>
      desktop.waitFor(
        `return !!document.querySelector('[data-pos="${position}"] img.page-tile-thumb')`,
        30_000,
      );
    await drawn(0);
    // A turn is a transform of the same image element with the same drawing.
    const thumb = `document.querySelector('[data-pos="0"] img.page-tile-thumb')`;
    const before = await desktop.execute(`const i = ${thumb}; i.mark = true; return i.src`);
    await desktop.execute(`document.querySelector('[data-pos="0"] [aria-label="تدوير"]').click()`);
    await desktop.waitFor(`return ${thumb}.style.transform === 'rotate(90deg)'`);
    expect(await desktop.execute(`const i = ${thumb}; return [i.src, i.mark]`)).toEqual([
      before,
      true,
    ]);

    // Through the whole list and back: within the budget, the last pages drawn, the first again.
    const bottom = await desktop.execute<number>(`return document.documentElement.scrollHeight`);
    let most = 0;
    for (let y = 0; y < bottom; y += 1600) {
      await desktop.execute(`window.scrollTo(0, ${y})`);
      await sleep(250);
      most = Math.max(
        most,
        await desktop.execute<number>(`return window.__nirvaStudio.thumbnailBytes`),
      );
    }
    await desktop.execute(`window.scrollTo(0, document.documentElement.scrollHeight)`);
    await drawn(LONG - 1);
    expect(most).toBeLessThanOrEqual(budget);
    expect(
      await desktop.execute(`return window.__nirvaStudio.thumbnailPeakBytes`),
    ).toBeLessThanOrEqual(budget);
    expect(await desktop.execute(`return window.__nirvaStudio.thumbnailCount`)).toBeLessThan(
      LONG / 2,
    );
    expect(await tileCount()).toBeLessThan(100);

    // End and Home from the keyboard, the focused tile always in the document.
    await desktop.execute(`window.scrollTo(0, 0)`);
    await drawn(0);
    await desktop.execute(`document.querySelector('[data-pos="1"] .page-tile-toggle').focus()`);
    const key = (value: string) =>
      desktop.performActions([
        {
          type: 'key',
          id: 'keys',
          actions: [
            { type: 'keyDown', value },
            { type: 'keyUp', value },
          ],
        },
      ]);
    const focused = () =>
      desktop.execute<[string | null, boolean]>(
        `const a = document.activeElement; return [a.getAttribute('aria-label'), a.isConnected]`,
      );
    await key('\uE010'); // End
    await desktop.waitFor(
      `return document.activeElement.getAttribute('aria-label') === 'صفحة ${LONG}'`,
    );
    expect(await focused()).toEqual([`صفحة ${LONG}`, true]);
    await drawn(LONG - 1);
    await key('\uE011'); // Home
    await desktop.waitFor(`return document.activeElement.getAttribute('aria-label') === 'صفحة 1'`);
    expect(await focused()).toEqual(['صفحة 1', true]);

    // The merged document holds every page, in order.
    const all = at('long-out.pdf');
    await savedTo(all, `احفظ الملف المدموج (${LONG} صفحة)`);
    const texts = pageTexts(new Uint8Array(readFileSync(all)));
    expect(texts).toHaveLength(LONG);
    for (const n of [1, 750, LONG]) expect(texts[n - 1]).toContain(`Long${n}`);
  });
});
