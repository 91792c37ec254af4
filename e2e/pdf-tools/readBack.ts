// Reads a written PDF back with Debian's own tools (qpdf, poppler-utils), never with the
// library that wrote it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

function withFile<T>(pdf: Uint8Array, use: (path: string, dir: string) => T): T {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-readback-'));
  try {
    const path = join(dir, 'doc.pdf');
    writeFileSync(path, pdf);
    return use(path, dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export interface PageInfo {
  width: number;
  height: number;
  rotation: number;
}

/** Each page's size in points and its rotation, from pdfinfo. */
export function pageInfo(pdf: Uint8Array): PageInfo[] {
  return withFile(pdf, (path) => {
    const text = execFileSync('pdfinfo', ['-f', '1', '-l', '100000', path], { encoding: 'utf8' });
    const sizes = [...text.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)];
    const rots = [...text.matchAll(/^Page\s+\d+ rot:\s+(\d+)/gm)];
    return sizes.map((m, i) => ({
      width: Number(m[1]),
      height: Number(m[2]),
      rotation: Number(rots[i]?.[1] ?? 0),
    }));
  });
}

/** `qpdf --check` passes. */
export function qpdfCheck(pdf: Uint8Array): string {
  return withFile(pdf, (path) => execFileSync('qpdf', ['--check', path], { encoding: 'utf8' }));
}

export function pageCount(pdf: Uint8Array): number {
  return withFile(pdf, (path) => {
    const json = JSON.parse(
      execFileSync('qpdf', ['--json', '--json-key=pages', path], { encoding: 'utf8' }),
    );
    return (json.pages as unknown[]).length;
  });
}

/** The text of every page, by pdftotext, trimmed. */
export function pageTexts(pdf: Uint8Array): string[] {
  return withFile(pdf, (path) =>
    execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8', maxBuffer: 1 << 28 })
      .split('\f')
      .slice(0, -1)
      .map((page) => page.trim()),
  );
}

export interface Word {
  page: number;
  text: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
  pageWidth: number;
  pageHeight: number;
}

/** Words with their boxes in the page as shown (origin top left), by pdftotext -bbox. */
export function words(pdf: Uint8Array): Word[] {
  return withFile(pdf, (path) => {
    const html = execFileSync('pdftotext', ['-bbox', path, '-'], { encoding: 'utf8' });
    const out: Word[] = [];
    let page = 0;
    let pageWidth = 0;
    let pageHeight = 0;
    for (const line of html.split('\n')) {
      const p = line.match(/<page width="([\d.]+)" height="([\d.]+)">/);
      if (p) {
        page += 1;
        pageWidth = Number(p[1]);
        pageHeight = Number(p[2]);
        continue;
      }
      const w = line.match(
        /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)<\/word>/,
      );
      if (w)
        out.push({
          page,
          text: w[5]!,
          xMin: Number(w[1]),
          yMin: Number(w[2]),
          xMax: Number(w[3]),
          yMax: Number(w[4]),
          pageWidth,
          pageHeight,
        });
    }
    return out;
  });
}

/** Each page's content stream as text, uncompressed by qpdf. */
export function contentStreams(pdf: Uint8Array): string[] {
  return withFile(pdf, (path, dir) => {
    const qdf = join(dir, 'qdf.pdf');
    execFileSync('qpdf', ['--qdf', '--object-streams=disable', path, qdf]);
    const text = readFileSync(qdf, 'latin1');
    return text
      .split(/%% Contents for page \d+\n/)
      .slice(1)
      .map((part) => part.slice(part.indexOf('stream\n') + 7, part.indexOf('endstream')));
  });
}

export interface Gray {
  width: number;
  height: number;
  data: Uint8Array;
}

function readPnm(bytes: Buffer): Gray & { channels: number } {
  // P5 (grey) or P6 (colour), 8 bits; the header is four whitespace-separated fields.
  let offset = 0;
  const fields: string[] = [];
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[offset]!))) offset++;
    const start = offset;
    while (!/\s/.test(String.fromCharCode(bytes[offset]!))) offset++;
    fields.push(bytes.subarray(start, offset).toString('latin1'));
  }
  offset++;
  const channels = fields[0] === 'P6' ? 3 : 1;
  return {
    width: Number(fields[1]),
    height: Number(fields[2]),
    channels,
    data: new Uint8Array(bytes.subarray(offset)),
  };
}

/** One page rendered in grey by pdftoppm at `dpi`, as the viewer shows it (rotation applied). */
export function renderPageGray(pdf: Uint8Array, page: number, dpi = 36): Gray {
  return withFile(pdf, (path, dir) => {
    execFileSync('pdftoppm', [
      '-gray',
      '-r',
      String(dpi),
      '-f',
      String(page),
      '-l',
      String(page),
      '-singlefile',
      path,
      join(dir, 'p'),
    ]);
    const pnm = readPnm(readFileSync(join(dir, 'p.pgm')));
    return { width: pnm.width, height: pnm.height, data: pnm.data };
  });
}

/** The soft masks (alpha channels) of the page images, in the order pdfimages lists them. */
export function imageMasks(pdf: Uint8Array): Gray[] {
  return withFile(pdf, (path, dir) => {
    const list = execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
      .split('\n')
      .slice(2)
      .filter((l) => l.trim() !== '')
      .map((l) => l.trim().split(/\s+/));
    execFileSync('pdfimages', [path, join(dir, 'img')]);
    const files = readdirSync(dir)
      .filter((f) => f.startsWith('img-'))
      .sort();
    return files
      .filter((_, i) => list[i]?.[2] === 'smask')
      .map((f) => {
        // pdfimages may write a grey mask as a colour file; its channels are then equal.
        const pnm = readPnm(readFileSync(join(dir, f)));
        const data =
          pnm.channels === 1 ? pnm.data : pnm.data.filter((_, i) => i % pnm.channels === 0);
        return { width: pnm.width, height: pnm.height, data };
      });
  });
}

/** The box around every pixel darker than `threshold`, or undefined. */
export function inkBox(image: Gray, threshold = 128) {
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -1;
  let y1 = -1;
  for (let y = 0; y < image.height; y++)
    for (let x = 0; x < image.width; x++)
      if (image.data[y * image.width + x]! < threshold) {
        x0 = Math.min(x0, x);
        y0 = Math.min(y0, y);
        x1 = Math.max(x1, x);
        y1 = Math.max(y1, y);
      }
  return x1 < 0 ? undefined : { x0, y0, x1, y1 };
}

/** Every image drawn, as pdfimages -list shows it: page, kind, size and object number. */
export function imageList(pdf: Uint8Array) {
  return withFile(pdf, (path) =>
    execFileSync('pdfimages', ['-list', path], { encoding: 'utf8' })
      .split('\n')
      .slice(2)
      .filter((l) => l.trim() !== '')
      .map((l) => l.trim().split(/\s+/))
      .filter((f) => f[2] === 'image')
      .map((f) => ({
        page: Number(f[0]),
        width: Number(f[3]),
        height: Number(f[4]),
        color: f[5]!,
        object: Number(f[10]),
      })),
  );
}
