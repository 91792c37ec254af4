// Whether a JPEG's bytes run whole to their end marker, and the turn its EXIF block asks for.
// A JPEG cut short decodes in the view (which shows what is there) but PDF readers draw it
// blank; a camera's orientation is applied by the view and must be by the export too.

/** EXIF orientation, 1 to 8: 1 upright, 3 half turn, 6 quarter clockwise, 8 quarter anticlockwise; 2, 4, 5 and 7 mirrored. */
export type Orientation = 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8;

export interface JpegCheck {
  intact: boolean;
  orientation: Orientation;
}

const SOI = 0xd8;
const EOI = 0xd9;
const SOS = 0xda;
const APP1 = 0xe1;
const isRestart = (marker: number) => marker >= 0xd0 && marker <= 0xd7;

/** The orientation in an APP1 segment's data, or undefined when it is not an EXIF block. */
function exifOrientation(segment: Uint8Array): Orientation | undefined {
  const exif = [0x45, 0x78, 0x69, 0x66, 0, 0];
  if (segment.length < 14 || exif.some((b, i) => segment[i] !== b)) return undefined;
  const tiff = segment.subarray(6);
  const view = new DataView(tiff.buffer, tiff.byteOffset, tiff.byteLength);
  const little = tiff[0] === 0x49 && tiff[1] === 0x49;
  if (!little && !(tiff[0] === 0x4d && tiff[1] === 0x4d)) return undefined;
  const ifd = view.getUint32(4, little);
  if (ifd + 2 > tiff.length) return undefined;
  const entries = view.getUint16(ifd, little);
  for (let i = 0; i < entries; i++) {
    const entry = ifd + 2 + i * 12;
    if (entry + 12 > tiff.length) return undefined;
    if (view.getUint16(entry, little) !== 0x0112) continue;
    const value = view.getUint16(entry + 8, little);
    return value >= 1 && value <= 8 ? (value as Orientation) : 1;
  }
  return 1;
}

/** Where the entropy-coded data that starts at `at` ends: the next marker, or -1 when cut. */
function scanEnd(bytes: Uint8Array, at: number): number {
  for (;;) {
    const ff = bytes.indexOf(0xff, at);
    if (ff < 0 || ff + 1 >= bytes.length) return -1;
    const next = bytes[ff + 1]!;
    if (next === 0x00 || isRestart(next) || next === 0xff) {
      at = ff + 1;
      continue;
    }
    return ff;
  }
}

/** Walks the segments up to the end marker; stops early once `headerOnly` has seen the first scan. */
function walk(bytes: Uint8Array, headerOnly: boolean): JpegCheck {
  let orientation: Orientation | undefined;
  const result = (intact: boolean): JpegCheck => ({ intact, orientation: orientation ?? 1 });
  if (bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== SOI) return result(false);
  let at = 2;
  for (;;) {
    if (at >= bytes.length || bytes[at] !== 0xff) return result(false);
    while (bytes[at] === 0xff) at++;
    if (at >= bytes.length) return result(false);
    const marker = bytes[at++]!;
    if (marker === EOI) return result(true);
    if (marker === 0x01 || isRestart(marker)) continue;
    if (at + 2 > bytes.length) return result(false);
    const end = at + ((bytes[at]! << 8) | bytes[at + 1]!);
    if (end > bytes.length) return result(false);
    if (marker === APP1 && orientation === undefined)
      orientation = exifOrientation(bytes.subarray(at + 2, end));
    if (marker !== SOS) {
      at = end;
      continue;
    }
    if (headerOnly) return result(false);
    at = scanEnd(bytes, end);
    if (at < 0) return result(false);
  }
}

export function checkJpeg(bytes: Uint8Array): JpegCheck {
  return walk(bytes, false);
}

/** The orientation alone, from the segments before the first scan. */
export function jpegOrientation(bytes: Uint8Array): Orientation {
  return walk(bytes, true).orientation;
}
