// Which rows of the page grid are put in the document: those on screen and a few either side.
// Rows have one height (the pitch, gap included), measured from the rows shown.

export interface RowWindow {
  /** First and last rows in the document, inclusive; last < first when there are none. */
  first: number;
  last: number;
}

/**
 * The rows on screen for a grid whose first row starts `top` pixels below the top of a
 * viewport `height` pixels high (negative when scrolled past), widened by `overscan` rows.
 */
export function rowsInView(
  top: number,
  height: number,
  pitch: number,
  rowCount: number,
  overscan = 0,
): RowWindow {
  if (rowCount <= 0 || pitch <= 0) return { first: 0, last: -1 };
  const first = Math.floor(-top / pitch) - overscan;
  const last = Math.floor((height - top) / pitch) + overscan;
  const clampedFirst = Math.min(Math.max(first, 0), rowCount - 1);
  const clampedLast = Math.max(Math.min(last, rowCount - 1), 0);
  // Wholly above or below the viewport: keep the nearest rows so the grid is never empty.
  if (clampedLast < clampedFirst) return { first: clampedLast, last: clampedFirst };
  return { first: clampedFirst, last: clampedLast };
}

/** Where keyboard navigation goes from `position`; undefined for keys that do not move. */
export function keyTarget(
  key: string,
  position: number,
  count: number,
  columns: number,
  pageRows: number,
  rightToLeft: boolean,
): number | undefined {
  const forward = rightToLeft ? 'ArrowLeft' : 'ArrowRight';
  const backward = rightToLeft ? 'ArrowRight' : 'ArrowLeft';
  const moves: Record<string, number> = {
    Home: -position,
    End: count - 1 - position,
    [forward]: 1,
    [backward]: -1,
    ArrowDown: columns,
    ArrowUp: -columns,
    PageDown: columns * pageRows,
    PageUp: -columns * pageRows,
  };
  const step = moves[key];
  if (step === undefined || count === 0) return undefined;
  return Math.min(Math.max(position + step, 0), count - 1);
}
