// What the user makes in the studio, apart from how the screen shows it: the pages in order,
// the files they come from and the page-numbers choice. Every change is an undo step.
import { entries, type History } from './history';
import type { PdfPageItem, PdfSource } from './types';

export interface StudioDocument {
  readonly sources: ReadonlyMap<string, PdfSource>;
  readonly items: readonly PdfPageItem[];
  readonly pageNumbers: boolean;
}

export const EMPTY_DOCUMENT: StudioDocument = { sources: new Map(), items: [], pageNumbers: false };

/**
 * Whether two documents write the same file: the same pages in the same order with the same
 * turns and marks, and the same page-numbers choice. The selection does not count.
 */
export function sameOutput(a: StudioDocument, b: StudioDocument): boolean {
  if (a === b) return true;
  if (a.pageNumbers !== b.pageNumbers || a.items.length !== b.items.length) return false;
  return a.items.every((item, i) => {
    const other = b.items[i]!;
    return (
      item === other ||
      (item.source === other.source &&
        item.index === other.index &&
        item.rotation === other.rotation &&
        item.overlays === other.overlays)
    );
  });
}

/** Source ids that some step of the history still refers to. */
export function sourcesInHistory(history: History<StudioDocument>): Set<string> {
  const ids = new Set<string>();
  for (const document of entries(history)) {
    for (const id of document.sources.keys()) ids.add(id);
  }
  return ids;
}

/** Sources that `before` held and `after` no longer refers to in any step. */
export function releasedSources(
  before: History<StudioDocument>,
  after: History<StudioDocument>,
): PdfSource[] {
  if (before === after) return [];
  const kept = sourcesInHistory(after);
  const released = new Map<string, PdfSource>();
  for (const document of entries(before)) {
    for (const [id, source] of document.sources) {
      if (!kept.has(id)) released.set(id, source);
    }
  }
  return [...released.values()];
}
