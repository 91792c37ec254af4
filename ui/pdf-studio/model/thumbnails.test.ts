import { describe, expect, it } from 'vitest';
import { drawOrder, isNear } from './drawOrder';
import { ThumbnailCache } from './thumbnailCache';
import { keyTarget, rowsInView } from './virtualRows';

const thumb = (url: string, bytes: number) => ({ url, bytes, width: 220, height: 311 });

describe('the thumbnail cache', () => {
  it('gives back the least recently used thumbnails, never the kept ones, to stay in budget', () => {
    const released: string[] = [];
    const cache = new ThumbnailCache((url) => released.push(url), 300);
    const changed: string[] = [];
    cache.subscribe('a', () => changed.push('a'));
    for (const key of ['a', 'b', 'c']) expect(cache.put(key, thumb(key, 100))).toBe(true);
    cache.get('a'); // a used again: b is now the oldest
    cache.kept = (key) => key === 'b';
    expect(cache.put('d', thumb('d', 150))).toBe(true);
    // b is kept, so c and then a went.
    expect(released).toEqual(['c', 'a']);
    expect([cache.has('b'), cache.has('d'), cache.bytes, cache.peakBytes]).toEqual([
      true,
      true,
      250,
      300,
    ]);
    expect(changed).toEqual(['a', 'a']); // stored, then given back
    // Nothing can make room while everything is kept: the new one is dropped, not stored.
    cache.kept = () => true;
    expect(cache.put('e', thumb('e', 100))).toBe(false);
    expect([cache.has('e'), released.at(-1), cache.bytes]).toEqual([false, 'e', 250]);
    // Storing a page again replaces its thumbnail and releases the old one.
    cache.kept = () => false;
    cache.put('d', thumb('d2', 50));
    expect([released.at(-1), cache.bytes]).toEqual(['d', 150]);
    cache.clear();
    expect([cache.size, cache.bytes, released.slice(-2)]).toEqual([0, 0, ['b', 'd2']]);
  });
});

describe('the drawing order', () => {
  it.each([
    [10, 3, 4, [3, 4, 5, 2, 6, 1, 7, 0, 8, 9]],
    [5, 0, 1, [0, 1, 2, 3, 4]],
    [5, 3, 9, [3, 4, 2, 1, 0]],
    [3, 5, 7, [2, 1, 0]],
    [0, 0, 3, []],
  ])('%s pages with %s–%s in view: %j', (count, first, last, expected) => {
    expect([...drawOrder(count, { first, last })]).toEqual(expected);
  });

  it('counts pages within reach of the view as near', () => {
    const view = { first: 10, last: 13 };
    expect([7, 8, 13, 15, 16].map((p) => isNear(p, view, 2))).toEqual([
      false,
      true,
      true,
      true,
      false,
    ]);
  });
});

describe('the virtual rows', () => {
  it.each([
    // top of the grid, viewport height, pitch, rows, overscan → window
    [100, 800, 200, 50, 0, { first: 0, last: 3 }],
    [-1000, 800, 200, 50, 0, { first: 5, last: 9 }],
    [-1000, 800, 200, 50, 2, { first: 3, last: 11 }],
    [-9900, 800, 200, 50, 3, { first: 46, last: 49 }],
    [2000, 800, 200, 50, 1, { first: 0, last: 0 }],
    [-20000, 800, 200, 50, 1, { first: 49, last: 49 }],
    [0, 800, 200, 0, 1, { first: 0, last: -1 }],
  ])(
    'top %s, height %s, pitch %s, %s rows, overscan %s',
    (top, height, pitch, rows, over, want) => {
      expect(rowsInView(top, height, pitch, rows, over)).toEqual(want);
    },
  );

  it.each([
    ['Home', 37, 0],
    ['End', 5, 99],
    ['ArrowLeft', 5, 6], // right to left: left is forward
    ['ArrowRight', 5, 4],
    ['ArrowRight', 0, 0],
    ['ArrowDown', 97, 99],
    ['ArrowUp', 5, 1],
    ['PageDown', 5, 17],
    ['PageUp', 5, 0],
    ['Enter', 5, undefined],
  ])('%s from %s goes to %s', (key, from, to) => {
    expect(keyTarget(key, from, 100, 4, 3, true)).toBe(to);
  });

  it('follows the reading direction for the side arrows', () => {
    expect(keyTarget('ArrowRight', 5, 100, 2, 3, false)).toBe(6);
  });
});
