// Where dragged pages land: the gap before or after the tile under the pointer. Pages are
// read from the right in right-to-left, so a tile's right half is the gap before it there.

export interface TileBox {
  index: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The gap (0 = before the first page, count = after the last) for a pointer at (x, y). */
export function dropGap(
  tiles: readonly TileBox[],
  x: number,
  y: number,
  rtl: boolean,
): number | undefined {
  if (tiles.length === 0) return undefined;
  let best: TileBox | undefined;
  let bestDistance = Infinity;
  for (const tile of tiles) {
    const dx = x < tile.left ? tile.left - x : x > tile.right ? x - tile.right : 0;
    const dy = y < tile.top ? tile.top - y : y > tile.bottom ? y - tile.bottom : 0;
    // Rows first: a pointer between rows belongs to the row it is nearer.
    const distance = dy * 4 + dx;
    if (distance < bestDistance) {
      best = tile;
      bestDistance = distance;
    }
  }
  if (!best) return undefined;
  const middle = (best.left + best.right) / 2;
  const inFirstHalf = rtl ? x >= middle : x < middle;
  return inFirstHalf ? best.index : best.index + 1;
}

/** Pixels per frame to scroll while the pointer is near the top or bottom edge (negative: up). */
export function edgeScrollStep(
  y: number,
  top: number,
  bottom: number,
  zone = 56,
  fastest = 24,
): number {
  if (y < top + zone) return -Math.ceil(((top + zone - y) / zone) * fastest);
  if (y > bottom - zone) return Math.ceil(((y - (bottom - zone)) / zone) * fastest);
  return 0;
}
