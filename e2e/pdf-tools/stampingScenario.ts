// One stamping session shared by the page and desktop tests: the document it starts from, the
// marks it places, and the read-back of the saved file with Debian's tools.
import { expect } from 'vitest';
import { makePdf } from './fixtures';
import { imageList, imageMasks, pageInfo, renderPageGray, words, type Gray } from './readBack';

/** Three blank A4 pages; the second carries its own rotation of 90. */
export const stampingDocument = () =>
  makePdf([{ text: '' }, { text: '', rotate: 90 }, { text: '' }]);

export type Anchor = 'bl' | 'bc' | 'br' | 'tl' | 'tr' | 'c';

export const ANCHOR_LABEL: Record<Anchor, string> = {
  bl: 'أسفل يسار',
  bc: 'أسفل الوسط',
  br: 'أسفل يمين',
  tl: 'أعلى يسار',
  tr: 'أعلى يمين',
  c: 'الوسط',
};

export interface PlacedMark {
  page: number;
  kind: 'signature' | 'text';
  text?: string;
  anchor: Anchor;
  widthPct: number;
}

/**
 * What the session does, in order: page 3 is also turned once by the user before its mark, so
 * the output shows one page turned by its source and one by the user.
 */
export const PLACED: PlacedMark[] = [
  { page: 1, kind: 'signature', anchor: 'tl', widthPct: 20 },
  { page: 2, kind: 'text', text: 'مُعتمد', anchor: 'br', widthPct: 30 },
  { page: 2, kind: 'text', text: 'Approved', anchor: 'tr', widthPct: 30 },
  { page: 3, kind: 'text', text: 'مُعتمد Nirva', anchor: 'c', widthPct: 40 },
];

export const STAMP_FONT =
  '600 64px "IBM Plex Sans Arabic", "Noto Naskh Arabic", system-ui, sans-serif';

/**
 * A page-side function body (argument 0: text, argument 1: direction) that draws a stamp the
 * way a reader of this view would expect it, and returns its alpha channel as base64.
 */
export const REFERENCE_STAMP_SCRIPT = `
  const [text, direction] = arguments;
  await document.fonts.load('600 64px "IBM Plex Sans Arabic"', text);
  const canvas = document.createElement('canvas');
  let context = canvas.getContext('2d');
  context.font = ${JSON.stringify(STAMP_FONT)};
  canvas.width = Math.ceil(context.measureText(text).width + 32);
  canvas.height = 103;
  context = canvas.getContext('2d');
  context.font = ${JSON.stringify(STAMP_FONT)};
  context.direction = direction;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillStyle = '#0b1b3a';
  context.fillText(text, canvas.width / 2, canvas.height / 2);
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let alpha = '';
  for (let i = 3; i < data.length; i += 4) alpha += String.fromCharCode(data[i]);
  return { width: canvas.width, height: canvas.height, alpha: btoa(alpha) };
`;

export interface ReferenceImage {
  width: number;
  height: number;
  alpha: string;
}

export const toGray = (image: ReferenceImage): Gray => ({
  width: image.width,
  height: image.height,
  data: new Uint8Array(Buffer.from(image.alpha, 'base64')),
});

/** Mean absolute difference of two masks, or Infinity when their sizes differ. */
export function maskDifference(a: Gray, b: Gray): number {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let sum = 0;
  for (let i = 0; i < a.data.length; i++) sum += Math.abs(a.data[i]! - b.data[i]!);
  return sum / a.data.length;
}

/** Letters kept apart by zero-width non-joiners: every Arabic letter in its isolated form. */
export const isolatedForms = (text: string) => [...text].join('\u200c');

/** The box of pixels darker than `threshold` inside a region of the page as seen. */
function inkIn(
  page: Gray,
  region: { x0: number; y0: number; x1: number; y1: number },
  threshold: number,
) {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -1;
  let y1 = -1;
  for (let y = Math.max(0, Math.floor(region.y0)); y < Math.min(page.height, region.y1); y++)
    for (let x = Math.max(0, Math.floor(region.x0)); x < Math.min(page.width, region.x1); x++)
      if (page.data[y * page.width + x]! < threshold) {
        x0 = Math.min(x0, x);
        y0 = Math.min(y0, y);
        x1 = Math.max(x1, x);
        y1 = Math.max(y1, y);
      }
  return x1 < 0 ? undefined : { x0, y0, x1, y1 };
}

/** Where a mark w × h points lies in the page as seen, origin at the top left. */
function expectedBox(W: number, H: number, w: number, h: number, anchor: Anchor) {
  const x = anchor.endsWith('l')
    ? 28
    : anchor === 'br' || anchor === 'tr'
      ? W - w - 28
      : (W - w) / 2;
  const yUp = anchor.startsWith('b') ? 28 : anchor.startsWith('t') ? H - h - 28 : (H - h) / 2;
  return { x0: x, x1: x + w, y0: H - yUp - h, y1: H - yUp };
}

/**
 * Reads the saved session back: page rotations, one image per mark, each mark upright in its
 * place on the page as seen, and "n / 3" centred at the foot of every page.
 */
export function checkStampedDocument(pdf: Uint8Array): void {
  const pages = pageInfo(pdf);
  expect(pages.map((p) => p.rotation)).toEqual([0, 90, 90]);

  const images = imageList(pdf);
  expect(images.map((i) => i.page)).toEqual(PLACED.map((m) => m.page));
  for (const [i, mark] of PLACED.entries())
    if (mark.kind === 'text') expect(images[i]!.height, mark.text).toBe(103);

  for (const page of [1, 2, 3]) {
    // 72 dpi: one pixel per point. The pages are blank and the page number sits at the foot,
    // centred, away from every box searched, so any ink near a box is the mark's.
    const seen = renderPageGray(pdf, page, 72);
    for (const [i, mark] of PLACED.entries()) {
      if (mark.page !== page) continue;
      const { width, height, rotation } = pages[page - 1]!;
      const [W, H] = rotation % 180 === 0 ? [width, height] : [height, width];
      const w = (W * mark.widthPct) / 100;
      const h = (w * images[i]!.height) / images[i]!.width;
      const box = expectedBox(W, H, w, h, mark.anchor);
      const ink = inkIn(
        seen,
        { x0: box.x0 - 20, y0: box.y0 - 20, x1: box.x1 + 20, y1: box.y1 + 20 },
        200,
      );
      const label = `${mark.text ?? 'signature'} on page ${page}`;
      expect(ink, label).toBeDefined();
      // The ink sits inside the mark's box and fills most of its width: placed and sized.
      expect(ink!.x0, label).toBeGreaterThanOrEqual(box.x0 - 2);
      expect(ink!.x1, label).toBeLessThanOrEqual(box.x1 + 2);
      expect(ink!.y0, label).toBeGreaterThanOrEqual(box.y0 - 2);
      expect(ink!.y1, label).toBeLessThanOrEqual(box.y1 + 2);
      expect(ink!.x1 - ink!.x0, label).toBeGreaterThan(0.6 * w);
      // Upright: writing (and the wide signature) runs across the page as seen, not down it.
      expect(ink!.x1 - ink!.x0, label).toBeGreaterThan(ink!.y1 - ink!.y0);
    }
  }

  const foot = words(pdf);
  for (const page of [1, 2, 3]) {
    const onPage = foot.filter((w) => w.page === page);
    expect(onPage.map((w) => w.text).join(' ')).toBe(`${page} / 3`);
    const { width, height, rotation } = pages[page - 1]!;
    const [W, H] = rotation % 180 === 0 ? [width, height] : [height, width];
    const left = Math.min(...onPage.map((w) => w.xMin));
    const right = Math.max(...onPage.map((w) => w.xMax));
    const bottom = Math.max(...onPage.map((w) => w.yMax));
    expect(Math.abs((left + right) / 2 - W / 2), `number of page ${page}`).toBeLessThan(2);
    // Baseline 16 points up: the box's foot (with descent) lies a little below it.
    expect(H - bottom, `number of page ${page}`).toBeGreaterThan(10);
    expect(H - bottom, `number of page ${page}`).toBeLessThan(18);
  }
}

/** The stamp images as embedded, in the order the marks were placed (signature included). */
export const embeddedMasks = (pdf: Uint8Array): Gray[] => imageMasks(pdf);

/**
 * The Arabic stamps are the view's own shaped, right-to-left writing of their text: equal to it,
 * unlike the same letters in isolated forms, and unlike the mixed text laid out left to right.
 */
export async function checkStampWriting(
  pdf: Uint8Array,
  reference: (text: string, direction: 'rtl' | 'ltr') => Promise<ReferenceImage>,
): Promise<void> {
  const masks = embeddedMasks(pdf);
  expect(masks).toHaveLength(PLACED.length);
  for (const [i, mark] of PLACED.entries()) {
    if (mark.kind !== 'text') continue;
    const text = mark.text!;
    const arabic = /[\u0600-\u06ff]/.test(text);
    const own = toGray(await reference(text, arabic ? 'rtl' : 'ltr'));
    expect(maskDifference(masks[i]!, own), text).toBeLessThan(1);
    if (!arabic) continue;
    const isolated = toGray(await reference(isolatedForms(text), 'rtl'));
    expect(maskDifference(masks[i]!, isolated), `${text} isolated`).toBeGreaterThan(5);
    // Latin words in an Arabic stamp come first from the left only in a right-to-left line.
    if (/[A-Za-z]/.test(text)) {
      const leftToRight = toGray(await reference(text, 'ltr'));
      expect(maskDifference(masks[i]!, leftToRight), `${text} left to right`).toBeGreaterThan(5);
    }
  }
}
