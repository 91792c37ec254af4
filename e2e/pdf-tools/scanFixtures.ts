// One-page PDFs that hold a single image the way scanners write them: a JPEG 2000 picture
// (made by OpenJPEG's opj_compress) or raw CMYK pixels. Written by hand, so the image stream
// is exactly what a scanner would put there.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { withExifOrientation } from './damagedFixtures';

interface ImageStream {
  width: number;
  height: number;
  /** Extra entries of the image dictionary, written as they stand. */
  entries: string;
  data: Uint8Array;
}

/** A one-page document, `size` points square, whose page is covered by the image. */
export function singleImagePdf(image: ImageStream, size = 200): Uint8Array {
  const content = `q ${size} 0 0 ${size} 0 0 cm /Im0 Do Q`;
  const objects: (string | Uint8Array)[][] = [
    ['<< /Type /Catalog /Pages 2 0 R >>'],
    ['<< /Type /Pages /Kids [3 0 R] /Count 1 >>'],
    [
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${size} ${size}] ` +
        '/Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>',
    ],
    [`<< /Length ${content.length} >>\nstream\n${content}\nendstream`],
    [
      `<< /Type /XObject /Subtype /Image /Width ${image.width} /Height ${image.height} ` +
        `${image.entries} /Length ${image.data.length} >>\nstream\n`,
      image.data,
      '\nendstream',
    ],
  ];
  const parts: Buffer[] = [Buffer.from('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n', 'latin1')];
  let offset = parts[0]!.length;
  const offsets: number[] = [];
  objects.forEach((pieces, i) => {
    offsets.push(offset);
    const body = Buffer.concat([
      Buffer.from(`${i + 1} 0 obj\n`, 'latin1'),
      ...pieces.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : Buffer.from(p))),
      Buffer.from('\nendobj\n', 'latin1'),
    ]);
    parts.push(body);
    offset += body.length;
  });
  const xref =
    `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n` +
    offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('') +
    `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${offset}\n%%EOF\n`;
  parts.push(Buffer.from(xref, 'latin1'));
  return new Uint8Array(Buffer.concat(parts));
}

/** Four colour quarters: red, green, blue and black on a light ground, as RGB pixels. */
function quarters(width: number, height: number, x: number, y: number): [number, number, number] {
  const left = x < width / 2;
  const top = y < height / 2;
  if (top && left) return [220, 30, 30];
  if (top) return [30, 160, 40];
  if (left) return [30, 50, 200];
  return [10, 10, 10];
}

/** The quarters picture as a binary PPM, what the command-line encoders read. */
function quartersPpm(width: number, height: number): Buffer {
  const pixels = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) pixels.set(quarters(width, height, x, y), (y * width + x) * 3);
  return Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1'), pixels]);
}

/** A page scanned to JPEG 2000 (JPXDecode), as many document scanners write it. */
export function jpeg2000Pdf(width = 64, height = 64): Uint8Array {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-jpx-'));
  try {
    writeFileSync(join(dir, 'in.ppm'), quartersPpm(width, height));
    execFileSync('opj_compress', ['-i', join(dir, 'in.ppm'), '-o', join(dir, 'out.jp2')], {
      stdio: 'ignore',
    });
    const data = new Uint8Array(readFileSync(join(dir, 'out.jp2')));
    return singleImagePdf({ width, height, entries: '/Filter /JPXDecode', data });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * A page scanned to JPEG (DCTDecode), in colour or grey, the quarters picture through libjpeg's
 * cjpeg; with a camera's EXIF orientation when asked, which PDF readers do not apply.
 */
export function jpegPdf(
  { grey = false, orientation = 0 } = {},
  width = 64,
  height = 64,
): Uint8Array {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-dct-'));
  try {
    writeFileSync(join(dir, 'in.ppm'), quartersPpm(width, height));
    const args = ['-quality', '95', ...(grey ? ['-grayscale'] : [])];
    execFileSync('cjpeg', [...args, '-outfile', join(dir, 'out.jpg'), join(dir, 'in.ppm')]);
    let data: Uint8Array = new Uint8Array(readFileSync(join(dir, 'out.jpg')));
    if (orientation) data = withExifOrientation(data, orientation);
    return singleImagePdf({
      width,
      height,
      entries: `/ColorSpace /Device${grey ? 'Gray' : 'RGB'} /BitsPerComponent 8 /Filter /DCTDecode`,
      data,
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** A page of CMYK pixels (DeviceCMYK, Flate), as print-oriented scans come. */
export function cmykPdf(width = 64, height = 64): Uint8Array {
  const pixels = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const [r, g, b] = quarters(width, height, x, y);
      const k = 255 - Math.max(r, g, b);
      const scale = k === 255 ? 0 : 255 / (255 - k);
      pixels.set(
        [
          Math.round((255 - r - k) * scale),
          Math.round((255 - g - k) * scale),
          Math.round((255 - b - k) * scale),
          k,
        ],
        (y * width + x) * 4,
      );
    }
  return singleImagePdf({
    width,
    height,
    entries: '/ColorSpace /DeviceCMYK /BitsPerComponent 8 /Filter /FlateDecode',
    data: new Uint8Array(deflateSync(pixels)),
  });
}

/** Packs a string of "0" and "1" into bytes, padding the last one with zeros. */
function bits(code: string): Uint8Array {
  const out = new Uint8Array(Math.ceil(code.length / 8));
  for (let i = 0; i < code.length; i++) if (code[i] === '1') out[i >> 3]! |= 0x80 >> (i & 7);
  return out;
}

function segment(number: number, type: number, data: Uint8Array): Buffer {
  const header = Buffer.alloc(11);
  header.writeUInt32BE(number, 0);
  header.writeUInt8(type, 4); // page association in one byte
  header.writeUInt8(0, 5); // refers to no other segment
  header.writeUInt8(1, 6); // page 1
  header.writeUInt32BE(data.length, 7);
  return Buffer.concat([header, Buffer.from(data)]);
}

/**
 * A bilevel page scanned to JBIG2 (JBIG2Decode, an embedded stream): one generic region, MMR
 * coded, 64 × 64 pixels whose left half is black.
 */
export function jbig2Pdf(): Uint8Array {
  const size = 64;
  const page = Buffer.alloc(19);
  page.writeUInt32BE(size, 0);
  page.writeUInt32BE(size, 4);
  // resolutions 0, flags 0, no striping
  const region = Buffer.alloc(18);
  region.writeUInt32BE(size, 0);
  region.writeUInt32BE(size, 4);
  region.writeUInt8(0, 16); // external combination operator OR
  region.writeUInt8(1, 17); // generic region flags: MMR
  // First row against an imaginary white row: horizontal mode, white 0, black 32, then V0.
  // Every later row repeats the one above: three V0 codes.
  const firstRow = '001' + '00110101' + '000001101010' + '1';
  const rows = firstRow + '111'.repeat(size - 1);
  const generic = Buffer.concat([region, Buffer.from(bits(rows))]);
  const data = Buffer.concat([segment(0, 48, page), segment(1, 38, generic)]);
  return singleImagePdf({
    width: size,
    height: size,
    entries: '/ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode',
    data: new Uint8Array(data),
  });
}
