/**
 * Text contrast measured on rendered pixels, not on declared colours: thin, anti-aliased
 * strokes on a light fill can fall below 4.5:1 while their CSS colours pass.
 *
 * - `TEXT_BOXES_SCRIPT`: a page script body that returns the boxes of the visible, uncovered
 *   texts of enabled elements fully inside the viewport (`{ text, x, y, width, height, large }`).
 * - `decodePng(bytes)`: RGBA pixels of an 8-bit, non-interlaced PNG (what browsers capture).
 * - `boxContrast(image, box)`: inside the box, the ratio between the most common colour (the
 *   background) and the pixel that differs most from it (the stroke's core).
 */
import { inflateSync } from 'node:zlib';

export interface TextBox {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
  /** 18.66px bold or 24px and larger: 3:1 is enough. */
  large: boolean;
}

export interface Image {
  width: number;
  height: number;
  rgba: Uint8Array;
}

export const TEXT_BOXES_SCRIPT = `
  const boxes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent.trim();
    const owner = node.parentElement;
    if (!text || !owner || owner.closest('.cv-sheet, [aria-hidden="true"], :disabled, option, script, style')) continue;
    const style = getComputedStyle(owner);
    if (style.visibility !== 'visible') continue;
    let faded = false;
    for (let e = owner; e; e = e.parentElement) if (Number(getComputedStyle(e).opacity) < 1) faded = true;
    if (faded) continue;
    // Word by word: a wrapped line's trailing space has a box of its own with no ink in it.
    const rects = [];
    for (const word of node.textContent.matchAll(/\\S+/g)) {
      // Punctuation alone is too thin to have a stroke core to measure.
      if (!/[\\p{L}\\p{N}]/u.test(word[0])) continue;
      const range = document.createRange();
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word[0].length);
      rects.push(...range.getClientRects());
    }
    for (const r of rects) {
      if (r.width < 4 || r.height < 4) continue;
      if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) continue;
      // Text under a dialog's shade is not what the user reads now.
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !(hit === owner || owner.contains(hit) || hit.contains(owner))) continue;
      const size = parseFloat(style.fontSize);
      const bold = Number(style.fontWeight) >= 700;
      boxes.push({ text, x: r.left, y: r.top, width: r.width, height: r.height,
                   large: size >= 24 || (bold && size >= 18.66) });
    }
  }
  return boxes;`;

export function decodePng(bytes: Uint8Array): Image {
  const view = Buffer.from(bytes);
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 4;
  const data: Buffer[] = [];
  while (at < view.length) {
    const length = view.readUInt32BE(at);
    const type = view.toString('latin1', at + 4, at + 8);
    const body = view.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      const colour = body[9];
      if (depth !== 8 || body[12] !== 0 || (colour !== 6 && colour !== 2)) {
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}`);
      }
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const current = new Uint8Array(stride);
    for (let i = 0; i < stride; i += 1) {
      const left = i >= channels ? current[i - channels]! : 0;
      const up = previous[i]!;
      const upLeft = i >= channels ? previous[i - channels]! : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      current[i] = (line[i]! + predicted) & 0xff;
    }
    for (let x = 0; x < width; x += 1) {
      for (let c = 0; c < 4; c += 1) {
        out[(y * width + x) * 4 + c] = c < channels ? current[x * channels + c]! : 255;
      }
    }
    previous = current;
  }
  return { width, height, rgba: out };
}

function luminance(r: number, g: number, b: number): number {
  const lin = (v: number) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

export function contrastRatio(a: number, b: number): number {
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

export interface Measured {
  ratio: number;
  background: string;
  stroke: string;
}

const hex = (r: number, g: number, b: number) =>
  '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('');

export function boxContrast(image: Image, box: TextBox, scale = 1): Measured {
  const x0 = Math.max(0, Math.floor(box.x * scale));
  const y0 = Math.max(0, Math.floor(box.y * scale));
  const x1 = Math.min(image.width, Math.ceil((box.x + box.width) * scale));
  const y1 = Math.min(image.height, Math.ceil((box.y + box.height) * scale));
  const counts = new Map<number, number>();
  for (let y = y0; y < y1; y += 1) {
    for (let x = x0; x < x1; x += 1) {
      const i = (y * image.width + x) * 4;
      const key = (image.rgba[i]! << 16) | (image.rgba[i + 1]! << 8) | image.rgba[i + 2]!;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
  }
  let background = 0;
  let most = -1;
  for (const [key, n] of counts) if (n > most) [background, most] = [key, n];
  const split = (key: number) => [(key >> 16) & 255, (key >> 8) & 255, key & 255] as const;
  const backgroundLum = luminance(...split(background));
  let best = { ratio: 1, key: background };
  for (const key of counts.keys()) {
    const ratio = contrastRatio(backgroundLum, luminance(...split(key)));
    if (ratio > best.ratio) best = { ratio, key };
  }
  return {
    ratio: best.ratio,
    background: hex(...split(background)),
    stroke: hex(...split(best.key)),
  };
}

/**
 * Texts below 4.5:1 (3:1 large) over the views measured, and the lowest ratio seen; `report`
 * logs the lowest and gives each low text once.
 */
export class ContrastTally {
  readonly #low: string[] = [];
  #lowest = { ratio: Infinity, text: '' };

  add(image: Image, boxes: readonly TextBox[]): void {
    for (const box of boxes) {
      const measured = boxContrast(image, box);
      if (measured.ratio < this.#lowest.ratio)
        this.#lowest = { ratio: measured.ratio, text: box.text };
      if (measured.ratio < (box.large ? 3 : 4.5)) {
        this.#low.push(
          `${box.text}: ${measured.ratio.toFixed(2)} (${measured.stroke} on ${measured.background})`,
        );
      }
    }
  }

  report(): string[] {
    console.info(`lowest text contrast ${this.#lowest.ratio.toFixed(2)}:1 (${this.#lowest.text})`);
    return [...new Set(this.#low)];
  }
}
