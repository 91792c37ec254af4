import { describe, expect, it } from 'vitest';
import { RecentPictures } from './recentPictures';

function pictures(budget: number) {
  const released: string[] = [];
  const store = new RecentPictures<string>((picture) => released.push(picture), budget);
  return { store, released };
}

describe('RecentPictures', () => {
  it('gives back the oldest pictures to stay within its budget, and releases each once', () => {
    const { store, released } = pictures(10);
    store.put('a', 'A', 4);
    store.put('b', 'B', 4);
    store.put('c', 'C', 4);
    expect([store.has('a'), store.has('b'), store.has('c')]).toEqual([false, true, true]);
    expect(store.bytes).toBe(8);
    expect(released).toEqual(['A']);
  });

  it('gives back a refreshed picture last', () => {
    const { store, released } = pictures(8);
    store.put('a', 'A', 4);
    store.put('b', 'B', 4);
    expect(store.refresh('a')).toBe(true);
    expect(store.refresh('missing')).toBe(false);
    store.put('c', 'C', 4);
    expect(released).toEqual(['B']);
    expect(store.has('a')).toBe(true);
  });

  it('replaces a picture kept under the same address, releasing the old one', () => {
    const { store, released } = pictures(10);
    store.put('a', 'A1', 4);
    store.put('a', 'A2', 6);
    expect(store.size).toBe(1);
    expect(store.bytes).toBe(6);
    expect(released).toEqual(['A1']);
  });

  it('does not keep a picture larger than the whole budget, and keeps the others', () => {
    const { store, released } = pictures(10);
    store.put('a', 'A', 4);
    store.put('huge', 'H', 11);
    expect(store.has('huge')).toBe(false);
    expect(store.has('a')).toBe(true);
    expect(released).toEqual(['H']);
  });

  it('releases everything on clear and on delete, and forgets unknown addresses quietly', () => {
    const { store, released } = pictures(10);
    store.put('a', 'A', 4);
    store.put('b', 'B', 4);
    store.delete('b');
    store.delete('missing');
    store.clear();
    expect(released).toEqual(['B', 'A']);
    expect(store.bytes).toBe(0);
  });
});
