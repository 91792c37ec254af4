// The order in which thumbnails are drawn: the pages in view, then outward from them in both
// directions (the next page after the view first, since reading goes forward).

export interface ViewRange {
  /** First and last list positions on screen; first > last when nothing is. */
  first: number;
  last: number;
}

export function* drawOrder(count: number, view: ViewRange): Generator<number> {
  if (count <= 0) return;
  const first = Math.min(Math.max(view.first, 0), count - 1);
  const last = Math.min(Math.max(view.last, first), count - 1);
  for (let position = first; position <= last; position++) yield position;
  for (let step = 1; first - step >= 0 || last + step < count; step++) {
    if (last + step < count) yield last + step;
    if (first - step >= 0) yield first - step;
  }
}

/** Positions within `reach` of the view count as near: drawn at once and never given back. */
export function isNear(position: number, view: ViewRange, reach: number): boolean {
  return position >= view.first - reach && position <= view.last + reach;
}
