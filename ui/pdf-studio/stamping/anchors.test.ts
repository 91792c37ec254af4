import { describe, expect, it } from 'vitest';
import { anchorPosition } from '../pdf/geometry';
import { ANCHOR_ROWS, ANCHORS } from './anchors';

// Where each choice puts a 100 × 50 mark on an upright A4 page.
const placed = (id: (typeof ANCHORS)[number]['id']) => anchorPosition(595.28, 841.89, 100, 50, id);

describe('the anchor grid', () => {
  it('offers every place once, two rows of three', () => {
    expect(ANCHOR_ROWS.map((row) => row.length)).toEqual([3, 3]);
    expect(new Set(ANCHORS.map((a) => a.id))).toEqual(new Set(['bl', 'bc', 'br', 'tl', 'tr', 'c']));
  });

  it('is laid out like the page: each row runs from the right edge to the left one', () => {
    for (const row of ANCHOR_ROWS) {
      const xs = row.map((a) => placed(a.id).x);
      expect(xs).toEqual([...xs].sort((a, b) => b - a));
    }
  });

  it('has its top row above its bottom row', () => {
    const [top = [], bottom = []] = ANCHOR_ROWS;
    const lowestTop = Math.min(...top.map((a) => placed(a.id).y));
    const highestBottom = Math.max(...bottom.map((a) => placed(a.id).y));
    expect(lowestTop).toBeGreaterThan(highestBottom);
  });

  it('names each place by where it lands', () => {
    for (const { id, label } of ANCHORS) {
      const { x, y } = placed(id);
      if (label.includes('يمين')) expect(x).toBeGreaterThan(595.28 / 2);
      if (label.includes('يسار')) expect(x).toBeLessThan(595.28 / 2 - 100);
      if (label.includes('أعلى')) expect(y).toBeGreaterThan(841.89 / 2);
      if (label.includes('أسفل')) expect(y).toBeLessThan(841.89 / 2 - 50);
    }
  });
});
