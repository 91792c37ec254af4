// Where the ink of a drawing lies, read from raw RGBA pixels (no canvas needed).

export interface PixelRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Pixels at or below this opacity (of 255) count as empty surface. */
export const INK_ALPHA_THRESHOLD = 8;
/** Room kept around the ink so round line ends are not cut. */
export const INK_PADDING = 8;

/**
 * The smallest rectangle holding every pixel whose alpha is above the threshold, widened by
 * `padding` on each side but never past the surface; null when nothing is drawn.
 */
export function inkBounds(
  rgba: ArrayLike<number>,
  width: number,
  height: number,
  padding: number = INK_PADDING,
): PixelRect | null {
  let left = width;
  let top = height;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < height; y++) {
    const row = y * width * 4;
    for (let x = 0; x < width; x++) {
      if ((rgba[row + x * 4 + 3] ?? 0) <= INK_ALPHA_THRESHOLD) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  if (right < 0) return null;
  const x0 = Math.max(0, left - padding);
  const y0 = Math.max(0, top - padding);
  const x1 = Math.min(width - 1, right + padding);
  const y1 = Math.min(height - 1, bottom + padding);
  return { x: x0, y: y0, width: x1 - x0 + 1, height: y1 - y0 + 1 };
}
