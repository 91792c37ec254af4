// The written document, read back with qpdf and poppler rather than with pdf-lib.
import { PDFDocument } from 'pdf-lib';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { makeJpeg, makePdf, makePng, pngDataUrl, textPages } from '../../../e2e/pdf-tools/fixtures';
import {
  contentStreams,
  imageList,
  inkBox,
  pageCount,
  pageInfo,
  pageTexts,
  qpdfCheck,
  renderPageGray,
  words,
} from '../../../e2e/pdf-tools/readBack';
import { buildPdf, runOfPages } from './buildPdf';
import type { AnchorId, Overlay, PdfPageItem, PdfSource } from '../model/types';

let sources: Map<string, PdfSource>;
let keyCounter = 0;

function page(source: string, index = 0, extra: Partial<PdfPageItem> = {}): PdfPageItem {
  return {
    key: `k${keyCounter++}`,
    source,
    index,
    rotation: 0,
    thumb: '',
    width: 0,
    height: 0,
    overlays: [],
    selected: false,
    ...extra,
  };
}

function pdfSource(id: string, bytes: Uint8Array): PdfSource {
  return { id, name: `${id}.pdf`, kind: 'pdf', bytes, mime: 'application/pdf' };
}

beforeAll(async () => {
  const all: PdfSource[] = [
    pdfSource('A', await makePdf(textPages('Alpha', 5))),
    pdfSource('B', await makePdf(textPages('Beta', 2))),
    pdfSource('R', await makePdf([{ text: 'Turned', rotate: 90 }])),
    pdfSource('blank', await makePdf([{ text: '' }])),
    pdfSource('blank90', await makePdf([{ text: '', rotate: 90 }])),
    { id: 'wide', name: 'wide.png', kind: 'image', bytes: makePng(100, 50), mime: 'image/png' },
    {
      id: 'big',
      name: 'big.jpg',
      kind: 'image',
      bytes: await makeJpeg(3000, 2000),
      mime: 'image/jpeg',
    },
    {
      id: 'square',
      name: 'sq.png',
      kind: 'image',
      bytes: makePng(1000, 1000),
      mime: 'image/png',
    },
    // A JPEG under a PNG name and type: shown at intake, so it must export too.
    {
      id: 'misnamed',
      name: 'photo.png',
      kind: 'image',
      bytes: await makeJpeg(40, 80),
      mime: 'image/png',
    },
  ];
  sources = new Map(all.map((s) => [s.id, s]));
});

afterEach(() => vi.restoreAllMocks());

const build = (pages: PdfPageItem[], pageNumbers = false) =>
  buildPdf(pages, sources, { pageNumbers });

describe('merge and extract', () => {
  it('writes every page of several files in list order', async () => {
    const out = await build([page('A', 0), page('B', 1), page('wide'), page('A', 4), page('B', 0)]);
    qpdfCheck(out);
    expect(pageCount(out)).toBe(5);
    expect(pageTexts(out)).toEqual(['Alpha1', 'Beta2', '', 'Alpha5', 'Beta1']);
  });

  it('parses a source once when three of its pages are taken, in list order', async () => {
    const load = vi.spyOn(PDFDocument, 'load');
    const out = await build([page('A', 2), page('A', 0), page('A', 1)]);
    expect(load).toHaveBeenCalledTimes(1);
    expect(pageTexts(out)).toEqual(['Alpha3', 'Alpha1', 'Alpha2']);
  });

  it('keeps a page taken twice as two pages, each with its own rotation', async () => {
    const out = await build([page('A', 1), page('A', 1, { rotation: 90 }), page('A', 1)]);
    expect(pageTexts(out)).toEqual(['Alpha2', 'Alpha2', 'Alpha2']);
    expect(pageInfo(out).map((p) => p.rotation)).toEqual([0, 90, 0]);
  });

  it.each([
    [
      'a whole file',
      [
        ['A', 0],
        ['A', 1],
        ['A', 2],
      ],
      0,
      [0, 1, 2],
    ],
    [
      'up to another file',
      [
        ['A', 3],
        ['A', 1],
        ['B', 0],
        ['A', 2],
      ],
      0,
      [3, 1],
    ],
    [
      'from the middle',
      [
        ['A', 3],
        ['B', 0],
        ['B', 1],
      ],
      1,
      [0, 1],
    ],
    [
      'with a page taken twice',
      [
        ['A', 0],
        ['A', 1],
        ['A', 0],
        ['A', 2],
      ],
      0,
      [0, 1, 0, 2],
    ],
  ] as const)('copies pages in runs: %s', (_, list, start, expected) => {
    expect(
      runOfPages(
        list.map(([source, index]) => page(source, index)),
        start,
      ),
    ).toEqual(expected);
  });

  it('fails as a whole on a source that cannot be parsed', async () => {
    const broken = new Map(sources);
    broken.set('bad', pdfSource('bad', new TextEncoder().encode('%PDF-1.7 nothing else')));
    await expect(
      buildPdf([page('A'), page('bad')], broken, { pageNumbers: false }),
    ).rejects.toThrow();
  });
});

describe('rotation', () => {
  it.each([
    ['an upright page turned once', 'A', 90, 90],
    ['a page stored at 90 turned once', 'R', 90, 180],
    ['a page stored at 90 turned four times', 'R', 0, 90],
    ['a page stored at 90 turned three times', 'R', 270, 0],
    ['an image page turned three times', 'wide', 270, 270],
  ])('%s', async (_, source, rotation, expected) => {
    const out = await build([page(source, 0, { rotation })]);
    expect(pageInfo(out)[0]!.rotation).toBe(expected);
  });
});

describe('image pages', () => {
  // The image's placement: the translation and the scale that pdf-lib writes around it.
  function placement(content: string) {
    const move = content.match(/1 0 0 1 (-?[\d.]+) (-?[\d.]+) cm/)!;
    const size = [...content.matchAll(/(-?[\d.]+) 0 0 (-?[\d.]+) 0 0 cm/g)].find(
      (m) => m[1] !== '1' || m[2] !== '1',
    )!;
    return [move, size].map((m) => [Number(m[1]), Number(m[2])]).flat();
  }

  it.each([
    ['wide', 841.89, 595.28, [345.945, 260.14, 150, 75]],
    ['big', 841.89, 595.28, [20, 30.3437, 801.89, 534.5933]],
    ['square', 595.28, 841.89, [20, 143.305, 555.28, 555.28]],
    ['misnamed', 595.28, 841.89, [267.64, 360.945, 60, 120]],
  ] as const)('%s: %s × %s page', async (source, width, height, expected) => {
    const out = await build([page(source)]);
    expect(pageInfo(out)[0]).toMatchObject({ width, height, rotation: 0 });
    const got = placement(contentStreams(out)[0]!);
    expected.forEach((value, i) => expect(got[i]).toBeCloseTo(value, 2));
  });
});

describe('marks on turned pages', () => {
  // A 3:1 mark, dark enough to find in a grey rendering of an otherwise blank page.
  const mark = makePng(60, 20, () => [20, 20, 20, 255]);
  const overlay = (anchor: AnchorId): Overlay => ({
    png: pngDataUrl(mark),
    w: 60,
    h: 20,
    anchor,
    widthPct: 30,
  });
  const DPI = 36;
  const px = (points: number) => (points * DPI) / 72;

  const cases = (['blank', 'blank90'] as const).flatMap((source) =>
    [0, 90, 180, 270].flatMap((rotation) =>
      (['tl', 'br', 'c'] as const).map((anchor) => [source, rotation, anchor] as const),
    ),
  );
  it.each(cases)('%s turned by %s, anchor %s', async (source, rotation, anchor) => {
    const out = await build([page(source, 0, { rotation, overlays: [overlay(anchor)] })]);
    const shown = renderPageGray(out, 1, DPI);
    const own = source === 'blank90' ? 90 : 0;
    const sideways = (own + rotation) % 180 === 90;
    const [W, H] = sideways ? [841.89, 595.28] : [595.28, 841.89];
    expect([shown.width, shown.height]).toEqual([Math.ceil(px(W)), Math.ceil(px(H))]);
    const w = (W * 30) / 100;
    const h = w / 3;
    const left = { tl: 28, br: W - w - 28, c: (W - w) / 2 }[anchor];
    const top = { tl: 28, br: H - h - 28, c: (H - h) / 2 }[anchor];
    const box = inkBox(shown)!;
    // Upright: as wide and as high as placed, at its corner of the page as seen.
    // Within 2.5 pixels (5 points) of the place: a mark off its anchor misses by 14 or more.
    const near = (got: number, want: number) => expect(Math.abs(got - want)).toBeLessThan(2.5);
    near(box.x0, px(left));
    near(box.y0, px(top));
    near(box.x1 + 1 - box.x0, px(w));
    near(box.y1 + 1 - box.y0, px(h));
  });

  it('draws the same mark twice, in the order added, embedding it once', async () => {
    const twice = [overlay('br'), overlay('br')];
    const out = await build([page('blank', 0, { overlays: twice })]);
    const drawn = imageList(out);
    expect(drawn).toHaveLength(2);
    expect(new Set(drawn.map((image) => image.object)).size).toBe(1);
  });
});

describe('page numbers', () => {
  it('number only the pages taken, centred 16 points above the foot of each page as seen', async () => {
    // Page sizes as seen: A4 upright, A4 turned twice, a landscape image page turned once.
    const seen = [
      [595.28, 841.89],
      [595.28, 841.89],
      [595.28, 841.89],
    ];
    const out = await build(
      [page('A', 3), page('R', 0, { rotation: 90 }), page('wide', 0, { rotation: 90 })],
      true,
    );
    const lines = new Map<number, typeof found>();
    const found = words(out);
    for (const word of found) lines.set(word.page, [...(lines.get(word.page) ?? []), word]);
    const numbers = [1, 2, 3].map((n) => {
      const line = lines.get(n)!.filter((w) => /^[\d/]+$/.test(w.text));
      return {
        text: line.map((w) => w.text).join(' '),
        centre: (line[0]!.xMin + line.at(-1)!.xMax) / 2,
        bottom: Math.max(...line.map((w) => w.yMax)),
        // pdftotext gives the words' boxes in the page as seen.
        width: seen[n - 1]![0]!,
        height: seen[n - 1]![1]!,
      };
    });
    expect(numbers.map((n) => n.text)).toEqual(['1 / 3', '2 / 3', '3 / 3']);
    for (const n of numbers) {
      expect(n.centre).toBeCloseTo(n.width / 2, 0);
      // The box reaches a little below the baseline (the font's descent).
      expect(n.bottom - (n.height - 16)).toBeGreaterThanOrEqual(0);
      expect(n.bottom - (n.height - 16)).toBeLessThan(3);
    }
  });
});
