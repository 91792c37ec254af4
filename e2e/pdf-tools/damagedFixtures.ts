// Damaged, encrypted and camera files as they come from real disks: PNGs cut short or with a
// broken checksum, a progressive JPEG cut in half, photos with an EXIF orientation, and PDFs
// that open without a password but are encrypted by their owner (qpdf).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makePng } from './fixtures';

function inScratch<T>(use: (dir: string) => T): T {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-damaged-'));
  try {
    return use(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Grey level of the asymmetric picture: a black block in the top-left corner, a grey one at the bottom right. */
function asymmetricGrey(x: number, y: number, width: number, height: number): number {
  if (x < width * 0.3 && y < height * 0.35) return 0;
  if (x >= width * 0.7 && y >= height * 0.7) return 128;
  return 255;
}

/**
 * A PNG that does not compress to nothing (so that a cut can fall inside its pixel data):
 * the asymmetric picture with a fine pattern over the white.
 */
export function detailedPng(width = 240, height = 160): Uint8Array {
  return makePng(width, height, (x, y) => {
    const grey = asymmetricGrey(x, y, width, height);
    if (grey !== 255) return [grey, grey, grey, 255];
    const noise = ((x * 7919 + y * 104729) ^ (x * y)) % 61;
    return [194 + noise, 255 - noise, 200 + (noise % 37), 255];
  });
}

interface PngChunk {
  type: string;
  start: number;
  dataStart: number;
  end: number;
}

function pngChunks(png: Uint8Array): PngChunk[] {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  const chunks: PngChunk[] = [];
  for (let at = 8; at + 8 <= png.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...png.subarray(at + 4, at + 8));
    chunks.push({ type, start: at, dataStart: at + 8, end: at + 12 + length });
    at += 12 + length;
  }
  return chunks;
}

/** The PNG cut halfway through its pixel data. */
export function pngCutInsideData(png: Uint8Array): Uint8Array {
  const data = pngChunks(png).find((c) => c.type === 'IDAT')!;
  return png.slice(0, Math.floor((data.dataStart + data.end - 4) / 2));
}

/** The PNG cut just before its end chunk: every pixel is there, the end is not. */
export function pngCutBeforeEnd(png: Uint8Array): Uint8Array {
  const end = pngChunks(png).find((c) => c.type === 'IEND')!;
  return png.slice(0, end.start);
}

/** The PNG with a wrong checksum on its pixel data chunk. */
export function pngWithBadCrc(png: Uint8Array): Uint8Array {
  const data = pngChunks(png).find((c) => c.type === 'IDAT')!;
  const copy = png.slice();
  copy[data.end - 1] = copy[data.end - 1]! ^ 0xff;
  return copy;
}

/** The asymmetric picture as a JPEG through libjpeg's cjpeg, progressive when asked. */
export function asymmetricJpeg(width: number, height: number, progressive = false): Uint8Array {
  return inScratch((dir) => {
    const header = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
    const pixels = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        const grey = asymmetricGrey(x, y, width, height);
        pixels.fill(grey, (y * width + x) * 3, (y * width + x) * 3 + 3);
      }
    writeFileSync(join(dir, 'in.ppm'), Buffer.concat([header, pixels]));
    const args = ['-quality', '90', ...(progressive ? ['-progressive'] : [])];
    execFileSync('cjpeg', [...args, '-outfile', join(dir, 'out.jpg'), join(dir, 'in.ppm')]);
    return new Uint8Array(readFileSync(join(dir, 'out.jpg')));
  });
}

/**
 * The JPEG with a camera's EXIF block saying how to turn it: 6 = a quarter turn clockwise,
 * 8 = a quarter turn anticlockwise. The stored pixels stay as they are.
 */
export function withExifOrientation(jpeg: Uint8Array, orientation: number): Uint8Array {
  // TIFF header (big-endian), one IFD with one entry: Orientation (0x0112), SHORT, count 1.
  const tiff = Buffer.from([
    0x4d,
    0x4d,
    0x00,
    0x2a,
    0x00,
    0x00,
    0x00,
    0x08,
    0x00,
    0x01,
    0x01,
    0x12,
    0x00,
    0x03,
    0x00,
    0x00,
    0x00,
    0x01,
    0x00,
    orientation,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
  ]);
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length + 2);
  const app1 = Buffer.concat([Buffer.from([0xff, 0xe1]), length, body]);
  return new Uint8Array(Buffer.concat([jpeg.subarray(0, 2), app1, jpeg.subarray(2)]));
}

/** The first `share` of the bytes. */
export const cutShare = (bytes: Uint8Array, share: number) =>
  bytes.slice(0, Math.floor(bytes.length * share));

/**
 * The PDF encrypted by its owner only (empty user password): it opens without asking, but its
 * streams are encrypted. `bits` 40 is RC4 (R2), 256 is AES (R6).
 */
export function ownerEncrypted(pdf: Uint8Array, bits: 40 | 128 | 256): Uint8Array {
  return inScratch((dir) => {
    writeFileSync(join(dir, 'in.pdf'), pdf);
    const extra = bits === 40 ? ['--allow-weak-crypto'] : [];
    execFileSync('qpdf', [
      ...extra,
      '--encrypt',
      '',
      'owner',
      String(bits),
      '--',
      join(dir, 'in.pdf'),
      join(dir, 'out.pdf'),
    ]);
    return new Uint8Array(readFileSync(join(dir, 'out.pdf')));
  });
}
