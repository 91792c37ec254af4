import { describe, expect, it } from 'vitest';
import { inkBounds } from './inkBounds';

/** A transparent width × height surface with the given pixels inked at the given alpha. */
function surface(width: number, height: number, ink: [number, number][], alpha = 255) {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (const [x, y] of ink) rgba.set([11, 27, 58, alpha], (y * width + x) * 4);
  return rgba;
}

describe('inkBounds', () => {
  it.each([
    {
      name: 'a dot in the middle: the dot and 8 px each side',
      ink: [[50, 30]],
      rect: { x: 42, y: 22, width: 17, height: 17 },
    },
    {
      name: 'a stroke between two points',
      ink: [
        [20, 10],
        [70, 40],
      ],
      rect: { x: 12, y: 2, width: 67, height: 47 },
    },
    {
      name: 'a dot at the top-left corner is clamped there',
      ink: [[0, 0]],
      rect: { x: 0, y: 0, width: 9, height: 9 },
    },
    {
      name: 'a dot at the bottom-right corner is clamped there',
      ink: [[99, 59]],
      rect: { x: 91, y: 51, width: 9, height: 9 },
    },
    {
      name: 'ink on opposite edges takes the whole surface',
      ink: [
        [0, 30],
        [99, 30],
        [50, 0],
        [50, 59],
      ],
      rect: { x: 0, y: 0, width: 100, height: 60 },
    },
  ] as { name: string; ink: [number, number][]; rect: object }[])('$name', ({ ink, rect }) => {
    expect(inkBounds(surface(100, 60, ink), 100, 60)).toEqual(rect);
  });

  it('finds nothing on an empty surface', () => {
    expect(inkBounds(surface(100, 60, []), 100, 60)).toBeNull();
  });

  it('ignores faint pixels of opacity 8 or less and keeps those above', () => {
    expect(inkBounds(surface(40, 40, [[20, 20]], 8), 40, 40)).toBeNull();
    expect(inkBounds(surface(40, 40, [[20, 20]], 9), 40, 40)).toEqual({
      x: 12,
      y: 12,
      width: 17,
      height: 17,
    });
  });

  it('reads only the alpha channel: opaque white counts as ink, transparent colour does not', () => {
    const rgba = new Uint8ClampedArray(30 * 30 * 4);
    rgba.set([255, 255, 255, 255], (5 * 30 + 5) * 4);
    rgba.set([0, 0, 0, 0], (20 * 30 + 20) * 4);
    rgba.set([200, 0, 0, 0], (25 * 30 + 25) * 4);
    expect(inkBounds(rgba, 30, 30)).toEqual({ x: 0, y: 0, width: 14, height: 14 });
  });
});
