import { describe, expect, it } from 'vitest';
import {
  addOverlayAt,
  clearOverlaysAt,
  deletePage,
  movePage,
  pagesToExport,
  rotatePage,
  selectedCount,
  targetIndex,
  toggleSelection,
} from './pageList';
import type { Overlay, PdfPageItem } from './types';

function item(key: string, selected = false): PdfPageItem {
  return {
    key,
    source: 's',
    index: 0,
    rotation: 0,
    thumb: '',
    width: 1,
    height: 1,
    overlays: [],
    selected,
  };
}
const keys = (items: PdfPageItem[]) => items.map((i) => i.key).join('');
const list = () => ['a', 'b', 'c', 'd'].map((k) => item(k));
const mark: Overlay = { png: 'data:image/png;base64,', w: 2, h: 1, anchor: 'br', widthPct: 28 };

describe('movePage', () => {
  it.each([
    [0, -1, 'abcd'],
    [0, 1, 'bacd'],
    [2, -1, 'acbd'],
    [3, 1, 'abcd'],
    [3, -1, 'abdc'],
    [7, -1, 'abcd'],
  ] as const)('item %s by %s gives %s', (index, step, expected) => {
    const before = list();
    expect(keys(movePage(before, index, step))).toBe(expected);
    expect(keys(before)).toBe('abcd');
  });
});

describe('rotatePage', () => {
  it('turns one page clockwise by a quarter, four turns give 0', () => {
    let items = list();
    const seen: number[] = [];
    for (let turn = 0; turn < 4; turn++) {
      items = rotatePage(items, 'b');
      seen.push(items[1]!.rotation);
    }
    expect(seen).toEqual([90, 180, 270, 0]);
    expect(items.filter((i) => i.key !== 'b').every((i) => i.rotation === 0)).toBe(true);
  });
});

describe('selection, deletion and the target page', () => {
  it('toggles, counts and exports only the selected pages in list order', () => {
    let items = list();
    expect(targetIndex(items)).toBe(0);
    items = toggleSelection(toggleSelection(items, 'd'), 'b');
    expect(selectedCount(items)).toBe(2);
    expect(targetIndex(items)).toBe(1);
    expect(keys(pagesToExport(items, true))).toBe('bd');
    expect(keys(pagesToExport(items, false))).toBe('abcd');
    items = toggleSelection(items, 'b');
    expect(targetIndex(items)).toBe(3);
  });

  it('deletes by key and has no target when empty', () => {
    let items = deletePage(list(), 'c');
    expect(keys(items)).toBe('abd');
    for (const key of ['a', 'b', 'd']) items = deletePage(items, key);
    expect(items).toEqual([]);
    expect(targetIndex(items)).toBe(-1);
  });

  it('adds marks to one page in order and clears only that page', () => {
    let items = addOverlayAt(list(), 1, mark);
    items = addOverlayAt(items, 1, { ...mark, anchor: 'tl' });
    items = addOverlayAt(items, 2, mark);
    expect(items[1]!.overlays.map((o) => o.anchor)).toEqual(['br', 'tl']);
    items = clearOverlaysAt(items, 1);
    expect(items.map((i) => i.overlays.length)).toEqual([0, 0, 1, 0]);
  });
});
