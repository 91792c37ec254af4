// Which pages are selected. Selecting is not an undo step; each function gives a new list and
// keeps the items that did not change.
import type { PdfPageItem } from './types';

function withSelection(
  items: readonly PdfPageItem[],
  wanted: (item: PdfPageItem, index: number) => boolean,
): PdfPageItem[] {
  return items.map((item, index) => {
    const selected = wanted(item, index);
    return item.selected === selected ? item : { ...item, selected };
  });
}

export const selectAll = (items: readonly PdfPageItem[]) => withSelection(items, () => true);
export const clearSelection = (items: readonly PdfPageItem[]) => withSelection(items, () => false);

/** Odd or even pages counted from 1, in place of the current selection. */
export const selectParity = (items: readonly PdfPageItem[], parity: 'odd' | 'even') =>
  withSelection(items, (_item, index) => (index % 2 === 0) === (parity === 'odd'));

/** Adds the pages from `from` to `to` (either order, both included) to the selection. */
export function selectRange(
  items: readonly PdfPageItem[],
  from: number,
  to: number,
): PdfPageItem[] {
  const low = Math.max(0, Math.min(from, to));
  const high = Math.min(items.length - 1, Math.max(from, to));
  return withSelection(items, (item, index) => item.selected || (index >= low && index <= high));
}

export function setSelected(
  items: readonly PdfPageItem[],
  index: number,
  selected: boolean,
): PdfPageItem[] {
  return withSelection(items, (item, i) => (i === index ? selected : item.selected));
}

export function selectedKeys(items: readonly PdfPageItem[]): Set<string> {
  const keys = new Set<string>();
  for (const item of items) if (item.selected) keys.add(item.key);
  return keys;
}
