// Operations on the page list. Each returns a new list and leaves its input alone.
import type { Overlay, PdfPageItem } from './types';

export function toggleSelection(items: readonly PdfPageItem[], key: string): PdfPageItem[] {
  return items.map((item) => (item.key === key ? { ...item, selected: !item.selected } : item));
}

/** Swaps the item at `index` with its neighbour `step` away; unchanged when either is outside. */
export function movePage(
  items: readonly PdfPageItem[],
  index: number,
  step: -1 | 1,
): PdfPageItem[] {
  const other = index + step;
  if (index < 0 || index >= items.length || other < 0 || other >= items.length) return [...items];
  const moved = [...items];
  [moved[index], moved[other]] = [moved[other]!, moved[index]!];
  return moved;
}

/** A clockwise quarter turn; four turns give 0 again. */
export function rotatePage(items: readonly PdfPageItem[], key: string): PdfPageItem[] {
  return items.map((item) =>
    item.key === key ? { ...item, rotation: (item.rotation + 90) % 360 } : item,
  );
}

export function deletePage(items: readonly PdfPageItem[], key: string): PdfPageItem[] {
  return items.filter((item) => item.key !== key);
}

/** Where marks go: the first selected page, or the first page when none is selected. */
export function targetIndex(items: readonly PdfPageItem[]): number {
  if (items.length === 0) return -1;
  const selected = items.findIndex((item) => item.selected);
  return selected === -1 ? 0 : selected;
}

export function addOverlayAt(
  items: readonly PdfPageItem[],
  index: number,
  overlay: Overlay,
): PdfPageItem[] {
  return items.map((item, i) =>
    i === index ? { ...item, overlays: [...item.overlays, overlay] } : item,
  );
}

export function clearOverlaysAt(items: readonly PdfPageItem[], index: number): PdfPageItem[] {
  return items.map((item, i) => (i === index ? { ...item, overlays: [] } : item));
}

export function selectedCount(items: readonly PdfPageItem[]): number {
  return items.reduce((count, item) => count + (item.selected ? 1 : 0), 0);
}

/** The pages an export writes, in list order. */
export function pagesToExport(items: readonly PdfPageItem[], selectedOnly: boolean): PdfPageItem[] {
  return selectedOnly ? items.filter((item) => item.selected) : [...items];
}
