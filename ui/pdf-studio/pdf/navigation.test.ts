// Bookmarks and links of the written document, read back with qpdf.
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf, textPages } from '../../../e2e/pdf-tools/fixtures';
import {
  ENCRYPTIONS,
  encrypted,
  literalTitles,
  outlinedPdf,
  readNavigation,
  type JsonOutline,
} from '../../../e2e/pdf-tools/navigationFixtures';
import { pageTexts, qpdfCheck } from '../../../e2e/pdf-tools/readBack';
import { buildPdf } from './buildPdf';
import type { PdfPageItem, PdfSource } from '../model/types';
import { pageItem } from '../../../testing/pageItems';

let sources: Map<string, PdfSource>;
let key = 0;
const item = (source: string, index: number) => pageItem(source, index, `k${key++}`);
const pdf = (id: string, name: string, bytes: Uint8Array, extra: Partial<PdfSource> = {}) =>
  ({ id, name, kind: 'pdf', bytes, mime: 'application/pdf', ...extra }) as PdfSource;

/** Titles with their pages, as "title@page", nested. */
type Shape = [string, ...Shape[]] | string;
const shape = (entries: JsonOutline[]): Shape[] =>
  entries.map((e) => {
    const head = `${e.title}@${e.page}`;
    return e.children.length > 0 ? [head, ...shape(e.children)] : head;
  });

beforeAll(async () => {
  const a = await outlinedPdf('Alpha');
  const b = await outlinedPdf('Beta');
  sources = new Map([
    ['A', pdf('A', 'تقرير.pdf', a)],
    ['B', pdf('B', 'b.pdf', b)],
    ['plain', pdf('plain', 'plain.pdf', await makePdf(textPages('Plain', 2)))],
    // The outlined file under an RC4 lock, its titles encrypted one by one as literal strings.
    [
      'lockedA',
      pdf('lockedA', 'locked.pdf', literalTitles(encrypted(a, ENCRYPTIONS[1]!, 'pw')), {
        encrypted: true,
        password: 'pw',
      }),
    ],
  ]);
});

const build = (pages: PdfPageItem[]) => buildPdf(pages, sources, { pageNumbers: false });

describe('one source', () => {
  it('keeps the whole outline and every link when all pages are taken in order', async () => {
    const out = await build([0, 1, 2, 3, 4, 5].map((i) => item('A', i)));
    const nav = readNavigation(out);
    expect(shape(nav.outline)).toEqual([
      ['الفصل الأول (مقدمة)@1', ['Section 1.1@2', 'بند ١.١.١ — تفاصيل@3'], 'Section 1.2@4'],
      ['Chapter 2 \\ الخاتمة@5', 'الموقع@null'],
    ]);
    expect(nav.links).toEqual([
      { page: 1, to: 3 },
      { page: 1, to: 'https://example.org/page' },
      { page: 2, to: 5 },
      { page: 5, to: 1 },
    ]);
    // No stray copies of link targets: exactly the six pages and nothing behind them.
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
    expect(out.length).toBeLessThan(20_000);
  });

  it('re-points what stays when pages are dropped, moved and taken twice', async () => {
    // Pages 5, 1, 2, 1 again: page 3 and 4 (and 6) are dropped.
    const out = await build([4, 0, 1, 0].map((i) => item('A', i)));
    const nav = readNavigation(out);
    expect(shape(nav.outline)).toEqual([
      // The entry of dropped page 3 goes; its child of page 3 goes too (no children left).
      ['الفصل الأول (مقدمة)@2', 'Section 1.1@3'],
      ['Chapter 2 \\ الخاتمة@1', 'الموقع@null'],
    ]);
    expect(nav.links).toEqual([
      // Page 5's GoTo back to page 1 now leads to page 1's first use, output page 2.
      { page: 1, to: 2 },
      // Page 1's link to dropped page 3 is gone; its web link stays (on both uses of page 1).
      { page: 2, to: 'https://example.org/page' },
      { page: 3, to: 1 },
      { page: 4, to: 'https://example.org/page' },
    ]);
    expect(pageTexts(out).map((t) => t.trim())).toEqual(['Alpha5', 'Alpha1', 'Alpha2', 'Alpha1']);
  });

  it('moves the children of a dropped entry up in its place', async () => {
    const out = await build([1, 2].map((i) => item('A', i)));
    expect(shape(readNavigation(out).outline)).toEqual([
      ['Section 1.1@1', 'بند ١.١.١ — تفاصيل@2'],
      'الموقع@null',
    ]);
  });

  it('writes no outline for sources without one', async () => {
    const out = await build([item('plain', 0), item('plain', 1)]);
    expect(readNavigation(out).outline).toEqual([]);
  });
});

describe('several sources', () => {
  it('puts each file under an entry with its name', async () => {
    const out = await build([
      item('A', 0),
      item('plain', 0),
      item('B', 4),
      item('B', 1),
      item('A', 4),
    ]);
    const nav = readNavigation(out);
    expect(shape(nav.outline)).toEqual([
      ['تقرير.pdf@1', 'الفصل الأول (مقدمة)@1', ['Chapter 2 \\ الخاتمة@5', 'الموقع@null']],
      'plain.pdf@2',
      ['b.pdf@3', 'Section 1.1@4', ['Chapter 2 \\ الخاتمة@3', 'الموقع@null']],
    ]);
    expect(nav.links).toEqual([
      { page: 1, to: 'https://example.org/page' },
      { page: 4, to: 3 },
      { page: 5, to: 1 },
    ]);
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
  });

  it('keeps the Arabic titles of an encrypted source intact', async () => {
    const out = await build([0, 1, 2, 3, 4].map((i) => item('lockedA', i)));
    const nav = readNavigation(out);
    expect(nav.encrypted).toBe(false);
    expect(shape(nav.outline)[0]).toEqual([
      'الفصل الأول (مقدمة)@1',
      ['Section 1.1@2', 'بند ١.١.١ — تفاصيل@3'],
      'Section 1.2@4',
    ]);
    expect(nav.links).toContainEqual({ page: 2, to: 5 });
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
  });
});
