// The byte checks behind intake's verdict on images, on real damaged files made here.
import { crc32 as zlibCrc32 } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { makeJpeg, makePng } from '../../../e2e/pdf-tools/fixtures';
import {
  asymmetricJpeg,
  cutShare,
  detailedPng,
  pngCutBeforeEnd,
  pngCutInsideData,
  pngWithBadCrc,
  withExifOrientation,
} from '../../../e2e/pdf-tools/damagedFixtures';
import { judgeImage } from './imageCheck';
import { checkJpeg, jpegOrientation } from './jpegCheck';
import { checkPng, crc32, expectedDataLength } from './pngCheck';

const png = detailedPng();
const progressive = asymmetricJpeg(240, 160, true);

describe('PNG bytes', () => {
  it.each([
    ['whole', png, { intact: true, complete: true }],
    ['cut inside the pixel data', pngCutInsideData(png), { intact: false, complete: false }],
    ['cut before the end chunk', pngCutBeforeEnd(png), { intact: false, complete: true }],
    ['with a wrong checksum', pngWithBadCrc(png), { intact: false, complete: true }],
    ['cut after its signature', png.slice(0, 20), { intact: false, complete: false }],
    ['a tiny one', makePng(1, 1), { intact: true, complete: true }],
  ])('%s', async (_, bytes, expected) => {
    expect(await checkPng(bytes)).toEqual(expected);
  });

  it.each([
    ['8 × 8 grey', { width: 8, height: 8, bitDepth: 8, colourType: 0, interlaced: false }, 72],
    [
      '8 × 8 grey, interlaced',
      { width: 8, height: 8, bitDepth: 8, colourType: 0, interlaced: true },
      79,
    ],
    [
      '1 × 1 RGBA, interlaced',
      { width: 1, height: 1, bitDepth: 8, colourType: 6, interlaced: true },
      5,
    ],
    [
      '10 × 2 one-bit palette',
      { width: 10, height: 2, bitDepth: 1, colourType: 3, interlaced: false },
      6,
    ],
    [
      '3 × 1 16-bit RGB',
      { width: 3, height: 1, bitDepth: 16, colourType: 2, interlaced: false },
      19,
    ],
  ])('promises the data length of a %s image', (_, header, length) => {
    expect(expectedDataLength(header)).toBe(length);
  });
});

describe('JPEG bytes', () => {
  it.each([
    ['baseline', asymmetricJpeg(60, 40), true],
    ['progressive', progressive, true],
    ['progressive, cut in half', cutShare(progressive, 0.5), false],
    ['cut before its end marker', progressive.slice(0, -2), false],
    ['cut inside a header segment', progressive.slice(0, 30), false],
  ])('%s', (_, bytes, intact) => {
    expect(checkJpeg(bytes).intact).toBe(intact);
  });

  it('reads the EXIF orientation in either byte order, 1 without one', async () => {
    const plain = await makeJpeg(30, 20);
    expect(jpegOrientation(plain)).toBe(1);
    for (const orientation of [1, 3, 6, 8]) {
      const turned = withExifOrientation(plain, orientation);
      expect(checkJpeg(turned)).toEqual({ intact: true, orientation });
      // The same block written little-endian, as many cameras do.
      const little = turned.slice();
      const tiff = little.indexOf(0x4d, 10);
      little.set(
        [
          0x49,
          0x49,
          0x2a,
          0x00,
          0x08,
          0x00,
          0x00,
          0x00,
          0x01,
          0x00,
          0x12,
          0x01,
          0x03,
          0x00,
          0x01,
          0x00,
          0x00,
          0x00,
          orientation,
          0x00,
        ],
        tiff,
      );
      expect(jpegOrientation(little)).toBe(orientation);
    }
  });
});

describe('the verdict at intake', () => {
  it.each([
    ['a whole PNG', png, 'keep'],
    ['a PNG cut inside its pixels', pngCutInsideData(png), 'refuse'],
    ['a PNG cut before its end', pngCutBeforeEnd(png), 'redraw'],
    ['a PNG with a wrong checksum', pngWithBadCrc(png), 'redraw'],
    ['a whole JPEG', progressive, 'keep'],
    ['a JPEG cut in half', cutShare(progressive, 0.5), 'redraw'],
    ['a picture neither PNG nor JPEG', new TextEncoder().encode('GIF89a'), 'redraw'],
  ] as const)('%s: %s', async (_, bytes, verdict) => {
    expect(await judgeImage(bytes)).toBe(verdict);
  });
});

describe('crc32', () => {
  it('agrees with zlib on every length around its eight-byte steps', () => {
    const data = Uint8Array.from({ length: 100 }, (_, i) => (i * 131 + 7) & 0xff);
    for (let length = 0; length <= data.length; length++)
      expect(crc32(data.subarray(0, length))).toBe(zlibCrc32(data.subarray(0, length)));
  });
});
