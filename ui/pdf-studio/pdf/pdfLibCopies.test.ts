// The lighter stream handling must write exactly what pdf-lib's own copies write.
import { PDFDocument } from '@cantoo/pdf-lib';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { makeJpeg, makePdf, textPages } from '../../../e2e/pdf-tools/fixtures';
import { avoidStreamCopies } from './pdfLibCopies';

let sources: Uint8Array[];

beforeAll(async () => {
  vi.useFakeTimers({ now: new Date('2026-12-15T10:00:00Z'), toFake: ['Date'] });
  const scan = await PDFDocument.create();
  const jpeg = await scan.embedJpg(await makeJpeg(300, 400));
  for (let i = 0; i < 3; i++) scan.addPage([300, 400]).drawImage(jpeg, { x: 0, y: 0 });
  sources = [await makePdf(textPages('Alpha', 4)), await scan.save()];
});

afterAll(() => {
  vi.useRealTimers();
});

/** Pages 4, 1 and 3 of the text, then every scan page, then text page 2 again. */
async function merge(): Promise<Uint8Array> {
  const [text, scan] = await Promise.all(sources.map((bytes) => PDFDocument.load(bytes)));
  const output = await PDFDocument.create();
  for (const [doc, index] of [
    [text, 3],
    [text, 0],
    [text, 2],
    [scan, 0],
    [scan, 1],
    [scan, 2],
    [text, 1],
  ] as const) {
    const [page] = await output.copyPages(doc!, [index]);
    output.addPage(page);
  }
  return output.save();
}

it('writes the same bytes as the copying version and leaves the sources as they were', async () => {
  const before = sources.map((bytes) => bytes.slice());
  const copied = await merge();
  avoidStreamCopies();
  const viewed = await merge();
  expect(viewed.length).toBe(copied.length);
  expect(Buffer.compare(viewed, copied)).toBe(0);
  sources.forEach((bytes, i) => expect(Buffer.compare(bytes, before[i]!)).toBe(0));
});
