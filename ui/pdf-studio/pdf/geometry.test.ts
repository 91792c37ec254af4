import { describe, expect, it } from 'vitest';
import {
  anchorPosition,
  imagePageLayout,
  normalizeAngle,
  orientedImageMatrix,
  swapsSides,
  visualSize,
  visualToPage,
  type Box,
  type QuarterAngle,
} from './geometry';
import type { AnchorId } from '../model/types';

const ANGLES: QuarterAngle[] = [0, 90, 180, 270];
const ANCHORS: AnchorId[] = ['bl', 'bc', 'br', 'tl', 'tr', 'c'];

describe('normalizeAngle', () => {
  it.each([
    [0, 0],
    [90, 90],
    [360, 0],
    [450, 90],
    [-90, 270],
    [-360, 0],
    [44.9, 0],
    [45, 90],
    [134.9, 90],
    [135, 180],
    [-45, 0],
    [-46, 270],
    [315, 0],
    [270 + 360 * 3, 270],
  ])('%s° → %s°', (angle, expected) => {
    expect(normalizeAngle(angle)).toBe(expected);
  });
});

describe('visualSize', () => {
  const box: Box = { x: 0, y: 0, width: 595.28, height: 841.89 };
  it.each([
    [0, 595.28, 841.89],
    [90, 841.89, 595.28],
    [180, 595.28, 841.89],
    [270, 841.89, 595.28],
  ] as const)('at %s° the page shows %s × %s', (angle, width, height) => {
    expect(visualSize(box, angle)).toEqual({ width, height });
  });
});

describe('anchorPosition on upright A4 at 28 % width', () => {
  const W = 595.28;
  const H = 841.89;
  const w = (W * 28) / 100;
  const h = 50;
  it('gives a mark 166.6784 points wide', () => {
    expect(w).toBeCloseTo(166.6784, 10);
  });
  it.each([
    ['bl', 28, 28],
    ['bc', 214.3008, 28],
    ['br', 400.6016, 28],
    ['tl', 28, 763.89],
    ['tr', 400.6016, 763.89],
    ['c', 214.3008, 395.945],
  ] as const)('%s → (%s, %s)', (anchor, x, y) => {
    const at = anchorPosition(W, H, w, h, anchor);
    expect(at.x).toBeCloseTo(x, 9);
    expect(at.y).toBeCloseTo(y, 9);
  });
});

describe('visualToPage', () => {
  const box: Box = { x: 10, y: 20, width: 600, height: 800 };
  it.each([
    [0, 15, 27],
    [90, 603, 25],
    [180, 605, 813],
    [270, 17, 815],
  ] as const)('at %s° the seen point (5, 7) is (%s, %s) on the page', (angle, x, y) => {
    expect(visualToPage(box, angle, 5, 7)).toEqual({ x, y });
  });
});

// Where an image drawn at (px, py), w × h, turned counter-clockwise by the angle, covers the
// page, as a rectangle of the page as a viewer shows it (turned clockwise by the angle).
function seenRect(box: Box, angle: QuarterAngle, px: number, py: number, w: number, h: number) {
  const corners: [number, number][] = [
    [0, 0],
    [w, 0],
    [0, h],
    [w, h],
  ];
  const rad = (angle * Math.PI) / 180;
  const seen = corners.map(([dx, dy]) => {
    const x = px + dx * Math.cos(rad) - dy * Math.sin(rad) - box.x;
    const y = py + dx * Math.sin(rad) + dy * Math.cos(rad) - box.y;
    // The viewer turns the page clockwise by the angle.
    switch (angle) {
      case 0:
        return [x, y];
      case 90:
        return [y, box.width - x];
      case 180:
        return [box.width - x, box.height - y];
      case 270:
        return [box.height - y, x];
    }
  });
  const xs = seen.map((p) => p[0]!);
  const ys = seen.map((p) => p[1]!);
  return { x: Math.min(...xs), y: Math.min(...ys), width: Math.max(...xs) - Math.min(...xs) };
}

describe('a mark stands upright at its anchor on a turned page', () => {
  const box: Box = { x: 12, y: -30, width: 500, height: 700 };
  const cases = ANGLES.flatMap((angle) => ANCHORS.map((anchor) => [angle, anchor] as const));
  it.each(cases)('at %s° and anchor %s', (angle, anchor) => {
    const visible = visualSize(box, angle);
    const w = visible.width * 0.3;
    const h = w / 2;
    const corner = anchorPosition(visible.width, visible.height, w, h, anchor);
    const at = visualToPage(box, angle, corner.x, corner.y);
    const seen = seenRect(box, angle, at.x, at.y, w, h);
    // Same place and same width as seen: a turned mark would swap width and height.
    expect(seen.x).toBeCloseTo(corner.x, 9);
    expect(seen.y).toBeCloseTo(corner.y, 9);
    expect(seen.width).toBeCloseTo(w, 9);
  });
});

describe('imagePageLayout', () => {
  it.each([
    // w, h → page width, page height, x, y, drawn width, drawn height
    [100, 50, 841.89, 595.28, 345.945, 260.14, 150, 75],
    [3000, 2000, 841.89, 595.28, 20, 30.3437, 801.89, 534.5933],
    [1000, 1000, 595.28, 841.89, 20, 143.305, 555.28, 555.28],
    [50, 100, 595.28, 841.89, 260.14, 345.945, 75, 150],
  ])('%s × %s px', (w, h, pageWidth, pageHeight, x, y, width, height) => {
    const layout = imagePageLayout(w, h);
    expect([layout.pageWidth, layout.pageHeight]).toEqual([pageWidth, pageHeight]);
    expect(layout.x).toBeCloseTo(x, 3);
    expect(layout.y).toBeCloseTo(y, 3);
    expect(layout.width).toBeCloseTo(width, 3);
    expect(layout.height).toBeCloseTo(height, 3);
  });
});

describe('orientedImageMatrix', () => {
  const box = { x: 10, y: 20, width: 100, height: 50 };
  const [left, right, bottom, top] = [10, 110, 20, 70];
  // Where the stored picture's top-left and top-right corners land on the page.
  it.each([
    [1, [left, top], [right, top]],
    [2, [right, top], [left, top]],
    [3, [right, bottom], [left, bottom]],
    [4, [left, bottom], [right, bottom]],
    [5, [left, top], [left, bottom]],
    [6, [right, top], [right, bottom]],
    [7, [right, bottom], [right, top]],
    [8, [left, bottom], [left, top]],
  ])('orientation %i', (orientation, topLeft, topRight) => {
    const [a, b, c, d, e, f] = orientedImageMatrix(orientation, box);
    const at = (p: number, q: number) => [a * p + c * q + e, b * p + d * q + f];
    expect(at(0, 1)).toEqual(topLeft);
    expect(at(1, 1)).toEqual(topRight);
    expect(swapsSides(orientation)).toBe(orientation >= 5);
  });
});
