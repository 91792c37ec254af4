// Benchmark documents, generated at run time: text pages and scanned pages.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, rgb, StandardFonts } from '@cantoo/pdf-lib';

const A4: [number, number] = [595.28, 841.89];
const LINE = 'The quick brown fox jumps over the lazy dog while the committee reviews page';

/** `count` A4 pages of 40 lines of Helvetica text each; the first line names the file. */
export async function textDocument(count: number, label = 'text'): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let p = 0; p < count; p++) {
    const page = doc.addPage(A4);
    page.drawText(`${label} page ${p + 1}`, { x: 50, y: 810, size: 12, font, color: rgb(0, 0, 0) });
    for (let line = 0; line < 40; line++)
      page.drawText(`${LINE} ${p + 1}, line ${line + 1}.`, {
        x: 50,
        y: 790 - line * 18,
        size: 10,
        font,
        color: rgb(0, 0, 0),
      });
  }
  return doc.save();
}

/** A grey JPEG of a printed page at 100 dpi, the way a plain office scan comes out. */
async function scanImage(): Promise<Uint8Array> {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-scan-'));
  try {
    writeFileSync(join(dir, 'page.pdf'), await textDocument(1));
    execFileSync('pdftoppm', [
      '-gray',
      '-jpeg',
      '-r',
      '100',
      '-singlefile',
      join(dir, 'page.pdf'),
      join(dir, 'scan'),
    ]);
    return new Uint8Array(readFileSync(join(dir, 'scan.jpg')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** `count` pages, each one full-page JPEG of its own (no image shared between pages). */
export async function scannedDocument(count: number): Promise<Uint8Array> {
  const jpeg = await scanImage();
  const doc = await PDFDocument.create();
  for (let p = 0; p < count; p++) {
    const image = await doc.embedJpg(jpeg);
    const page = doc.addPage(A4);
    page.drawImage(image, { x: 0, y: 0, width: A4[0], height: A4[1] });
  }
  return doc.save();
}
