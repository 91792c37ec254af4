// Operations on several pages at once: the selection, or the pages a drag carries. Each gives
// a new list; pages keep their relative order wherever they go.
import type { PdfPageItem } from './types';

type Keys = ReadonlySet<string>;

/**
 * Moves the pages in `keys` so that they stand, in their order, where the gap before
 * `position` of the current list is (0 = the start, the list's length = the end).
 */
export function moveTo(items: readonly PdfPageItem[], keys: Keys, position: number): PdfPageItem[] {
  const gap = Math.max(0, Math.min(items.length, position));
  const moving: PdfPageItem[] = [];
  const staying: PdfPageItem[] = [];
  let before = 0;
  items.forEach((item, index) => {
    if (keys.has(item.key)) {
      moving.push(item);
    } else {
      staying.push(item);
      if (index < gap) before += 1;
    }
  });
  if (moving.length === 0) return [...items];
  return [...staying.slice(0, before), ...moving, ...staying.slice(before)];
}

/** One place towards the start (-1) or the end (+1); a group at an end stays put. */
export function shiftBy(items: readonly PdfPageItem[], keys: Keys, step: -1 | 1): PdfPageItem[] {
  const list = [...items];
  const last = list.length - 1;
  for (let n = 0; n <= last; n++) {
    const i = step < 0 ? n : last - n;
    const j = i + step;
    if (j < 0 || j > last) continue;
    if (keys.has(list[i]!.key) && !keys.has(list[j]!.key)) {
      [list[i], list[j]] = [list[j]!, list[i]!];
    }
  }
  return list;
}

/** A quarter turn clockwise (90) or anticlockwise (-90). */
export function rotateKeys(items: readonly PdfPageItem[], keys: Keys, by: 90 | -90): PdfPageItem[] {
  return items.map((item) =>
    keys.has(item.key) ? { ...item, rotation: (item.rotation + by + 360) % 360 } : item,
  );
}

export function removeKeys(items: readonly PdfPageItem[], keys: Keys): PdfPageItem[] {
  return items.filter((item) => !keys.has(item.key));
}

export function takeKeys(items: readonly PdfPageItem[], keys: Keys): PdfPageItem[] {
  return items.filter((item) => keys.has(item.key));
}

/**
 * Puts copies of `pages` (fresh keys, not selected) into the gap before `position`.
 * The copies are selected when `select` is set, and the rest of the list is then unselected.
 */
export function insertCopies(
  items: readonly PdfPageItem[],
  pages: readonly PdfPageItem[],
  position: number,
  newKey: () => string,
  select = false,
): PdfPageItem[] {
  const gap = Math.max(0, Math.min(items.length, position));
  const copies = pages.map((page) => ({ ...page, key: newKey(), selected: select }));
  const rest = select
    ? items.map((item) => (item.selected ? { ...item, selected: false } : item))
    : items;
  return [...rest.slice(0, gap), ...copies, ...rest.slice(gap)];
}

/** Each page in `keys` followed by its copy; the copies are not selected. */
export function duplicateKeys(
  items: readonly PdfPageItem[],
  keys: Keys,
  newKey: () => string,
): PdfPageItem[] {
  return items.flatMap((item) =>
    keys.has(item.key) ? [item, { ...item, key: newKey(), selected: false }] : [item],
  );
}
