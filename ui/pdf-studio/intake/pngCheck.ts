// Whether a PNG's bytes are whole, and if not whether all its pixel rows are still there.
// pdf-lib's PNG reader walks the chunks without bounds: a file cut short made it loop forever.

export interface PngCheck {
  /** Every chunk whole with its checksum right, up to the end chunk. */
  intact: boolean;
  /** Every pixel row present in the image data, whether or not the file is intact. */
  complete: boolean;
}

// CRC-32 eight bytes at a time (eight tables of 256): the whole file is checked at intake.
const CRC_TABLES = (() => {
  const tables = new Uint32Array(8 * 256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tables[n] = c >>> 0;
  }
  for (let n = 0; n < 256; n++)
    for (let t = 1; t < 8; t++) {
      const previous = tables[(t - 1) * 256 + n]!;
      tables[t * 256 + n] = (previous >>> 8) ^ tables[previous & 0xff]!;
    }
  return tables;
})();

export function crc32(bytes: Uint8Array): number {
  const t = CRC_TABLES;
  let c = 0xffffffff;
  let i = 0;
  for (const end = bytes.length - 7; i < end; i += 8) {
    c ^= bytes[i]! | (bytes[i + 1]! << 8) | (bytes[i + 2]! << 16) | (bytes[i + 3]! << 24);
    c =
      t[1792 + (c & 0xff)]! ^
      t[1536 + ((c >>> 8) & 0xff)]! ^
      t[1280 + ((c >>> 16) & 0xff)]! ^
      t[1024 + (c >>> 24)]! ^
      t[768 + bytes[i + 4]!]! ^
      t[512 + bytes[i + 5]!]! ^
      t[256 + bytes[i + 6]!]! ^
      t[bytes[i + 7]!]!;
  }
  for (; i < bytes.length; i++) c = t[(c ^ bytes[i]!) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const CHANNELS: Readonly<Record<number, number>> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };
// Adam7 passes: first column, first row, column step, row step.
const ADAM7 = [
  [0, 0, 8, 8],
  [4, 0, 8, 8],
  [0, 4, 4, 8],
  [2, 0, 4, 4],
  [0, 2, 2, 4],
  [1, 0, 2, 2],
  [0, 1, 1, 2],
] as const;

interface Header {
  width: number;
  height: number;
  bitDepth: number;
  colourType: number;
  interlaced: boolean;
}

/** Bytes of filtered pixel data that the header promises: a filter byte before every row. */
export function expectedDataLength(header: Header): number {
  const bitsPerPixel = (CHANNELS[header.colourType] ?? 0) * header.bitDepth;
  const rows = (width: number, height: number) =>
    width > 0 && height > 0 ? height * (1 + Math.ceil((width * bitsPerPixel) / 8)) : 0;
  if (!header.interlaced) return rows(header.width, header.height);
  let total = 0;
  for (const [x0, y0, dx, dy] of ADAM7)
    total += rows(Math.ceil((header.width - x0) / dx), Math.ceil((header.height - y0) / dy));
  return total;
}

/** How many bytes the zlib data inflates to before it ends or breaks, stopping at `enough`. */
async function inflatedLength(parts: Uint8Array[], enough: number): Promise<number> {
  const stream = new DecompressionStream('deflate');
  const writer = stream.writable.getWriter();
  // A cut stream makes the writer fail too; the reader reports it.
  void (async () => {
    for (const part of parts) await writer.write(part as Uint8Array<ArrayBuffer>);
    await writer.close();
  })().catch(() => undefined);
  const reader = stream.readable.getReader();
  let length = 0;
  try {
    while (length < enough) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
    }
  } catch {
    // what came out before the break still counts
  } finally {
    void reader.cancel().catch(() => undefined);
  }
  return length;
}

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

export async function checkPng(bytes: Uint8Array): Promise<PngCheck> {
  const broken = { intact: false, complete: false };
  if (bytes.length < 8 || SIGNATURE.some((b, i) => bytes[i] !== b)) return broken;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let header: Header | undefined;
  const data: Uint8Array[] = [];
  let intact = false;
  let checksumsRight = true;
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const end = at + 12 + length;
    // A chunk cut short still gives the data that is there.
    const body = bytes.subarray(at + 8, Math.min(at + 8 + length, bytes.length));
    if (end > bytes.length) {
      if (type === 'IDAT') data.push(body);
      break;
    }
    if (crc32(bytes.subarray(at + 4, at + 8 + length)) !== view.getUint32(at + 8 + length))
      checksumsRight = false;
    if (type === 'IHDR' && length >= 13) {
      header = {
        width: view.getUint32(at + 8),
        height: view.getUint32(at + 12),
        bitDepth: bytes[at + 16]!,
        colourType: bytes[at + 17]!,
        interlaced: bytes[at + 20] === 1,
      };
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      intact = checksumsRight && header !== undefined;
      break;
    }
    at = end;
  }
  if (!header) return broken;
  if (intact) return { intact, complete: true };
  const expected = expectedDataLength(header);
  return { intact, complete: expected > 0 && (await inflatedLength(data, expected)) >= expected };
}
