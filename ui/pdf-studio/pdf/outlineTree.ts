// Which bookmarks survive an export, and where they point. Pure: the PDF objects are carried
// along untouched as `T`.

/** A bookmark as read from a source: `page` is its page in that source, when it has one. */
export interface SourceEntry<T> {
  data: T;
  /** Zero-based page in the source; null for a bookmark that opens no page of it. */
  page: number | null;
  /** A bookmark that leads outside the document (a web address): kept as it is. */
  elsewhere: boolean;
  open: boolean;
  children: SourceEntry<T>[];
}

/** A bookmark of the output: `page` is its zero-based page in the new document. */
export interface OutputEntry<T> {
  data: T;
  page: number | null;
  open: boolean;
  children: OutputEntry<T>[];
}

/**
 * The entries re-pointed through `newPage` (a source page's first position in the output, or
 * undefined when it was not taken). An entry whose page was dropped goes and its children move
 * up in its place; an entry that opens no page stays only to hold children that stayed.
 */
export function carryEntries<T>(
  entries: readonly SourceEntry<T>[],
  newPage: (page: number) => number | undefined,
): OutputEntry<T>[] {
  const carried: OutputEntry<T>[] = [];
  for (const entry of entries) {
    const children = carryEntries(entry.children, newPage);
    if (entry.elsewhere) {
      carried.push({ data: entry.data, page: null, open: entry.open, children });
      continue;
    }
    const page = entry.page === null ? undefined : newPage(entry.page);
    if (page !== undefined) {
      carried.push({ data: entry.data, page, open: entry.open, children });
    } else if (entry.page === null && children.length > 0) {
      carried.push({ data: entry.data, page: null, open: entry.open, children });
    } else {
      carried.push(...children);
    }
  }
  return carried;
}

/**
 * The value of an entry's /Count: the entries shown below it when open (positive), or, for a
 * closed one, minus the entries that opening it would show.
 */
export function visibleCount(entry: Pick<OutputEntry<unknown>, 'open' | 'children'>): number {
  let shown = 0;
  for (const child of entry.children) {
    shown += 1;
    if (child.open) shown += Math.max(0, visibleCount(child));
  }
  return entry.open ? shown : -shown;
}
