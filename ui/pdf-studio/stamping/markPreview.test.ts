import { describe, expect, it } from 'vitest';
import { markBox } from './markPreview';
import type { Overlay } from '../model/types';

const mark = (anchor: Overlay['anchor']): Overlay => ({
  png: '',
  w: 200,
  h: 100,
  anchor,
  widthPct: 28,
});

describe('marks on thumbnails', () => {
  it.each([
    ['br', 67.296, 28 / 841.89],
    ['tl', 28 / 5.9528, 100 - (28 + 83.3392) / 8.4189],
  ] as const)(
    'places %s where the export draws it on an upright A4 page',
    (anchor, left, bottom) => {
      const box = markBox(mark(anchor), 595.28, 841.89);
      expect(box.leftPct).toBeCloseTo(left, 3);
      expect(box.bottomPct).toBeCloseTo(anchor === 'br' ? bottom * 100 : bottom, 3);
      expect(box.widthPct).toBe(28);
    },
  );
});
