// Small test documents and images, made on the spot: PDFs with pdf-lib, PNGs by hand,
// JPEGs through poppler's pdftoppm.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { degrees, PDFDocument, PDFName, rgb, StandardFonts } from '@cantoo/pdf-lib';

export interface FixturePage {
  text: string;
  width?: number;
  height?: number;
  rotate?: number;
}

/** One page per entry, each carrying its text in Helvetica near the top left. */
export async function makePdf(pages: FixturePage[]): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const spec of pages) {
    const page = doc.addPage([spec.width ?? 595.28, spec.height ?? 841.89]);
    if (spec.text !== '')
      page.drawText(spec.text, {
        x: 40,
        y: page.getHeight() - 80,
        size: 24,
        font,
        color: rgb(0, 0, 0),
      });
    if (spec.rotate) page.setRotation(degrees(spec.rotate));
  }
  return doc.save();
}

/**
 * Pages with `gap` bytes of other data between one page's objects and the next, as in a scan,
 * where each page's image sits between the page objects: reading every page object then
 * touches the whole file unless it is read in small pieces.
 */
export async function spreadPdf(count: number, gap: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < count; i++) {
    const page = doc.addPage([595.28, 841.89]);
    page.drawText(`Spread${i + 1}`, { x: 40, y: 760, size: 24, font, color: rgb(0, 0, 0) });
    // Not compressible, so the gap stays as large in the file.
    const filler = new Uint8Array(gap).map(() => Math.floor(Math.random() * 256));
    page.node.set(PDFName.of('Filler'), doc.context.register(doc.context.stream(filler)));
  }
  return doc.save({ useObjectStreams: false });
}

export const textPages = (prefix: string, count: number): FixturePage[] =>
  Array.from({ length: count }, (_, i) => ({ text: `${prefix}${i + 1}` }));

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** An RGBA PNG; `pixel` gives [r, g, b, a] for each point. */
export function makePng(
  width: number,
  height: number,
  pixel: (x: number, y: number) => [number, number, number, number] = () => [200, 30, 30, 255],
): Uint8Array {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.alloc(height * (1 + width * 4));
  for (let y = 0; y < height; y++) {
    const row = y * (1 + width * 4);
    for (let x = 0; x < width; x++) raw.set(pixel(x, y), row + 1 + x * 4);
  }
  return new Uint8Array(
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', header),
      chunk('IDAT', deflateSync(raw)),
      chunk('IEND', Buffer.alloc(0)),
    ]),
  );
}

export const pngDataUrl = (png: Uint8Array) =>
  `data:image/png;base64,${Buffer.from(png).toString('base64')}`;

/** A JPEG of exactly width × height pixels, rendered by pdftoppm from a one-page PDF. */
export async function makeJpeg(width: number, height: number): Promise<Uint8Array> {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-jpeg-'));
  try {
    const pdf = await makePdf([{ text: 'JPEG', width, height }]);
    writeFileSync(join(dir, 'in.pdf'), pdf);
    execFileSync('pdftoppm', [
      '-jpeg',
      '-singlefile',
      '-scale-to-x',
      String(width),
      '-scale-to-y',
      String(height),
      join(dir, 'in.pdf'),
      join(dir, 'out'),
    ]);
    return new Uint8Array(readFileSync(join(dir, 'out.jpg')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The same document protected by an opening password (qpdf, AES-256). */
export function encryptPdf(pdf: Uint8Array, password = 'secret'): Uint8Array {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-lock-'));
  try {
    writeFileSync(join(dir, 'in.pdf'), pdf);
    execFileSync('qpdf', [
      '--encrypt',
      password,
      password,
      '256',
      '--',
      join(dir, 'in.pdf'),
      join(dir, 'out.pdf'),
    ]);
    return new Uint8Array(readFileSync(join(dir, 'out.pdf')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
