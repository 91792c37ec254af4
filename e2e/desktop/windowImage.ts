// What an X window shows, read from the X server (xwd), not from the web view's own snapshot.
import { execFileSync } from 'node:child_process';

const HEADER_FIELDS = 25;

/** The window's pixels as RGBA, read from the X server. */
export function windowPixels(windowId: string): {
  width: number;
  height: number;
  rgba: Uint8Array;
} {
  const dump = execFileSync('xwd', ['-id', windowId, '-silent'], { maxBuffer: 64 << 20 });
  const field = (index: number) => dump.readUInt32BE(index * 4);
  const headerSize = field(0);
  const leastByteFirst = field(7) === 0;
  const bytesPerLine = field(12);
  const width = field(20);
  const height = field(21);
  if (headerSize < HEADER_FIELDS * 4 || field(11) !== 32) throw new Error('unexpected xwd image');
  const pixels = headerSize + field(19) * 12;
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const at = pixels + y * bytesPerLine + x * 4;
      const value = leastByteFirst ? dump.readUInt32LE(at) : dump.readUInt32BE(at);
      rgba.set([(value >> 16) & 255, (value >> 8) & 255, value & 255, 255], (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

/** The number of distinct pixel values in the window's image (a blank window has one or two). */
export function distinctColours(windowId: string): number {
  const dump = execFileSync('xwd', ['-id', windowId, '-silent'], { maxBuffer: 64 << 20 });
  const field = (index: number) => dump.readUInt32BE(index * 4);
  const headerSize = field(0);
  const leastByteFirst = field(7) === 0;
  const bitsPerPixel = field(11);
  const bytesPerLine = field(12);
  const colourEntries = field(19);
  const width = field(20);
  const height = field(21);
  if (headerSize < HEADER_FIELDS * 4 || bitsPerPixel !== 32) {
    throw new Error(`unexpected xwd image: header ${headerSize} B, ${bitsPerPixel} bits per pixel`);
  }
  const pixels = headerSize + colourEntries * 12;
  const seen = new Set<number>();
  for (let y = 0; y < height; y += 1) {
    const line = pixels + y * bytesPerLine;
    for (let x = 0; x < width; x += 1) {
      const at = line + x * 4;
      seen.add((leastByteFirst ? dump.readUInt32LE(at) : dump.readUInt32BE(at)) & 0xffffff);
    }
  }
  return seen.size;
}
