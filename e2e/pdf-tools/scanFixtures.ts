// One-page PDFs that hold a single image the way scanners write them: a JPEG 2000 picture
// (made by OpenJPEG's opj_compress) or raw CMYK pixels. Written by hand, so the image stream
// is exactly what a scanner would put there.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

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

/** A page scanned to JPEG 2000 (JPXDecode), as many document scanners write it. */
export function jpeg2000Pdf(width = 64, height = 64): Uint8Array {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-jpx-'));
  try {
    const pixels = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++)
        pixels.set(quarters(width, height, x, y), (y * width + x) * 3);
    const ppm = Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1'), pixels]);
    writeFileSync(join(dir, 'in.ppm'), ppm);
    execFileSync('opj_compress', ['-i', join(dir, 'in.ppm'), '-o', join(dir, 'out.jp2')], {
      stdio: 'ignore',
    });
    const data = new Uint8Array(readFileSync(join(dir, 'out.jp2')));
    return singleImagePdf({ width, height, entries: '/Filter /JPXDecode', data });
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
