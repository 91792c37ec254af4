// Prints how long the writer alone takes for the 500-page merge of the window benchmark (three
// text files and two of scans, 100 pages each), in Node: the first run and the warm ones.
import { it } from 'vitest';
import { buildPdf } from '../../ui/pdf-studio/pdf/buildPdf';
import type { PdfPageItem, PdfSource } from '../../ui/pdf-studio/model/types';
import { scannedDocument, textDocument } from './fixtures';
import { pageItem } from '../../testing/pageItems';

const RUNS = 7;

it('times the writer on a 500-page merge', async () => {
  const made = await Promise.all([
    textDocument(100, 'file-a'),
    scannedDocument(100),
    textDocument(100, 'file-c'),
    scannedDocument(100),
    textDocument(100, 'file-e'),
  ]);
  const sources = new Map<string, PdfSource>(
    made.map((bytes, i) => [
      `s${i}`,
      { id: `s${i}`, name: `merge-${i}.pdf`, kind: 'pdf', bytes, mime: 'application/pdf' },
    ]),
  );
  const pages: PdfPageItem[] = [...sources.keys()].flatMap((source) =>
    Array.from({ length: 100 }, (_, index) => pageItem(source, index)),
  );
  const times: number[] = [];
  let size = 0;
  for (let run = 0; run < RUNS; run++) {
    const start = performance.now();
    size = (await buildPdf(pages, sources, { pageNumbers: false })).length;
    times.push(performance.now() - start);
  }
  const warm = times.slice(1).sort((a, b) => a - b);
  console.log(
    `writer, 500 pages (${(size / 1e6).toFixed(1)} MB out): first ${times[0]!.toFixed(0)} ms, ` +
      `warm median ${warm[Math.floor(warm.length / 2)]!.toFixed(0)} ms of ${times
        .slice(1)
        .map((t) => t.toFixed(0))
        .join(', ')}`,
  );
}, 600_000);
