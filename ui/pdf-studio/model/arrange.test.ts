import { describe, expect, it } from 'vitest';
import { duplicateKeys, insertCopies, moveTo, removeKeys, rotateKeys, shiftBy } from './arrange';
import { clearSelection, selectAll, selectParity, selectRange } from './selection';
import type { PdfPageItem } from './types';

// A list written as letters; capitals are selected pages.
function list(spec: string): PdfPageItem[] {
  return [...spec].map((letter) => ({
    key: letter.toLowerCase(),
    source: 's',
    index: 0,
    rotation: 0,
    thumb: '',
    width: 1,
    height: 1,
    overlays: [],
    selected: letter !== letter.toLowerCase(),
  }));
}
const show = (items: readonly PdfPageItem[]) =>
  items.map((i) => (i.selected ? i.key.toUpperCase() : i.key)).join('');
const keys = (letters: string) => new Set([...letters]);

describe('moving pages to a place', () => {
  it.each([
    ['abcde', 'e', 0, 'eabcd'], // the last page to the front
    ['abcde', 'a', 5, 'bcdea'], // the first page to the end
    ['abcde', 'a', 0, 'abcde'], // already there
    ['abcde', 'bd', 0, 'bdace'],
    ['abcde', 'bd', 5, 'acebd'],
    ['abcde', 'ae', 2, 'baecd'], // before c: pages keep their own order
    ['abcde', 'bc', 3, 'abcde'], // the gap inside the moved group
    ['abcde', 'b', 99, 'acdeb'], // places past the end mean the end
    ['abcde', 'b', -3, 'bacde'],
    ['abcde', '', 2, 'abcde'],
  ])('%s: %s before place %i gives %s', (start, moved, place, expected) => {
    expect(show(moveTo(list(start), keys(moved), place))).toBe(expected);
  });
});

describe('shifting pages by one place', () => {
  it.each([
    ['abcde', 'c', -1, 'acbde'],
    ['abcde', 'bc', -1, 'bcade'],
    ['abcde', 'ab', -1, 'abcde'], // at the start already
    ['abcde', 'ac', -1, 'acbde'], // the first stays, the other moves
    ['abcde', 'de', 1, 'abcde'],
    ['abcde', 'bd', 1, 'acbed'],
    ['abcde', 'ce', 1, 'abdce'],
  ] as const)('%s: %s by %i gives %s', (start, moved, step, expected) => {
    expect(show(shiftBy(list(start), keys(moved), step))).toBe(expected);
  });
});

describe('turning, removing and copying several pages', () => {
  it('turns each chosen page a quarter either way, four turns giving back 0', () => {
    let items = list('abc');
    items = rotateKeys(items, keys('ab'), 90);
    items = rotateKeys(items, keys('b'), -90);
    items = rotateKeys(items, keys('c'), -90);
    expect(items.map((i) => i.rotation)).toEqual([90, 0, 270]);
    for (let n = 0; n < 4; n++) items = rotateKeys(items, keys('a'), 90);
    expect(items[0]!.rotation).toBe(90);
  });

  it('removes the chosen pages and keeps the others as they were', () => {
    const items = list('abcd');
    const left = removeKeys(items, keys('bd'));
    expect(show(left)).toBe('ac');
    expect(left[0]).toBe(items[0]);
  });

  let counter = 0;
  const newKey = () => `n${counter++}`;

  it.each([
    ['abc', 0, 'XYabc'],
    ['abc', 1, 'aXYbc'],
    ['abc', 3, 'abcXY'],
    ['ABc', 3, 'abcXY'], // the pasted pages become the selection
  ])('pastes two pages into %s before place %i: %s', (start, place, expected) => {
    counter = 0;
    const pasted = insertCopies(list(start), list('xy'), place, newKey, true);
    const shown = pasted.map((p) =>
      p.key.startsWith('n')
        ? p.key === 'n0'
          ? 'X'
          : 'Y'
        : p.selected
          ? p.key.toUpperCase()
          : p.key,
    );
    expect(shown.join('')).toBe(expected);
  });

  it('pastes copies under new keys, so the same pages can be pasted twice', () => {
    counter = 0;
    const once = insertCopies(list('ab'), list('a'), 2, newKey);
    const twice = insertCopies(once, list('a'), 0, newKey);
    expect(new Set(twice.map((p) => p.key)).size).toBe(4);
  });

  it('puts each duplicate right after its page', () => {
    counter = 0;
    const items = duplicateKeys(list('aBcD'), keys('bd'), newKey);
    expect(items.map((p) => p.key)).toEqual(['a', 'b', 'n0', 'c', 'd', 'n1']);
    expect(items.filter((p) => p.selected).map((p) => p.key)).toEqual(['b', 'd']);
  });
});

describe('selection', () => {
  it.each([
    ['abcdef', 1, 4, 'aBCDEf'],
    ['abcdef', 4, 1, 'aBCDEf'], // either direction
    ['Abcdef', 2, 3, 'AbCDef'], // adds to what was selected
    ['abcdef', 0, 0, 'Abcdef'],
    ['abcdef', 3, 99, 'abcDEF'],
  ])('%s with the range %i to %i gives %s', (start, from, to, expected) => {
    expect(show(selectRange(list(start), from, to))).toBe(expected);
  });

  it.each([
    [selectAll, 'aBc', 'ABC'],
    [clearSelection, 'aBC', 'abc'],
    [(items: PdfPageItem[]) => selectParity(items, 'odd'), 'aBcde', 'AbCdE'],
    [(items: PdfPageItem[]) => selectParity(items, 'even'), 'Abcde', 'aBcDe'],
  ])('%#: %s becomes %s', (change, start, expected) => {
    expect(show(change(list(start)))).toBe(expected);
  });

  it('keeps the pages whose selection did not change', () => {
    const items = list('Ab');
    expect(selectAll(items)[0]).toBe(items[0]);
  });
});
