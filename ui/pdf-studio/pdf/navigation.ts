// Carries bookmarks and internal links into the output. pdf-lib copies pages without either:
// bookmarks are lost, and a link's target page was copied along as a stray page object, with
// everything it draws, while the link led nowhere in the output. Links are taken off the
// source pages before the copy and put back pointing at the output's pages; bookmarks are
// rebuilt from the sources' trees. Nothing here runs for sources that have neither.
import {
  PDFArray,
  PDFDict,
  PDFHexString,
  PDFName,
  PDFNull,
  PDFNumber,
  PDFObjectCopier,
  PDFRef,
  PDFString,
  type PDFDocument,
  type PDFObject,
  type PDFPage,
} from '@cantoo/pdf-lib';
import { carryEntries, visibleCount, type OutputEntry, type SourceEntry } from './outlineTree';

const N = {
  Annots: PDFName.of('Annots'),
  Subtype: PDFName.of('Subtype'),
  Link: PDFName.of('Link'),
  Dest: PDFName.of('Dest'),
  Dests: PDFName.of('Dests'),
  A: PDFName.of('A'),
  S: PDFName.of('S'),
  D: PDFName.of('D'),
  GoTo: PDFName.of('GoTo'),
  URI: PDFName.of('URI'),
  Names: PDFName.of('Names'),
  Kids: PDFName.of('Kids'),
  Outlines: PDFName.of('Outlines'),
  Type: PDFName.of('Type'),
  First: PDFName.of('First'),
  Last: PDFName.of('Last'),
  Next: PDFName.of('Next'),
  Prev: PDFName.of('Prev'),
  Parent: PDFName.of('Parent'),
  Count: PDFName.of('Count'),
  Title: PDFName.of('Title'),
  XYZ: PDFName.of('XYZ'),
};

/** Bookmarks and link targets deeper or longer than this are taken as damaged. */
const MAX_ENTRIES = 100_000;

interface Target {
  page: number;
  /** The destination after its page: the view (/XYZ left top zoom, /Fit …). */
  view: PDFObject[];
}

interface Bookmark {
  title: PDFString | PDFHexString;
  view: PDFObject[];
  action?: PDFDict;
}

interface LinkFix {
  /** Position in the page's /Annots. */
  at: number;
  target: Target | undefined;
}

interface SourceState {
  document: PDFDocument;
  name: string;
  pageIndex?: Map<string, number>;
  named?: Map<string, PDFObject>;
  /** Internal links taken off each source page, by page index. */
  links: Map<number, LinkFix[]>;
}

interface Placement {
  source: string;
  index: number;
  page: PDFPage;
}

const isText = (value: unknown): value is PDFString | PDFHexString =>
  value instanceof PDFString || value instanceof PDFHexString;

const textKey = (value: PDFString | PDFHexString | PDFName): string =>
  String.fromCharCode(...value.asBytes());

function resolved(document: PDFDocument, value: PDFObject | undefined): PDFObject | undefined {
  return value instanceof PDFRef ? document.context.lookup(value) : value;
}

function dictAt(document: PDFDocument, dict: PDFDict, key: PDFName): PDFDict | undefined {
  const value = resolved(document, dict.get(key));
  return value instanceof PDFDict ? value : undefined;
}

function arrayAt(document: PDFDocument, dict: PDFDict, key: PDFName): PDFArray | undefined {
  const value = resolved(document, dict.get(key));
  return value instanceof PDFArray ? value : undefined;
}

export class NavigationCarrier {
  private readonly sources = new Map<string, SourceState>();
  private readonly placements: Placement[] = [];
  private readonly firstUse = new Map<string, number>();

  /**
   * Called before pages `indices` of this source are copied: takes their internal links off
   * (remembering where they led), so that the copy does not drag their target pages along.
   */
  prepare(id: string, name: string, document: PDFDocument, indices: readonly number[]): void {
    let state = this.sources.get(id);
    if (!state) {
      state = { document, name, links: new Map() };
      this.sources.set(id, state);
    }
    for (const index of indices) {
      if (state.links.has(index)) continue;
      state.links.set(index, this.detachLinks(state, index));
    }
  }

  /** The output page `page` is page `index` of source `source` (an image's index is 0). */
  placed(source: string, index: number, page: PDFPage): void {
    const key = `${source}:${index}`;
    if (!this.firstUse.has(key)) this.firstUse.set(key, this.placements.length);
    this.placements.push({ source, index, page });
  }

  /** Puts the links back and writes the bookmarks, once every page is in the output. */
  finish(output: PDFDocument, names: ReadonlyMap<string, string>): void {
    this.restoreLinks(output);
    this.writeOutline(output, names);
  }

  private newPage(source: string, page: number): number | undefined {
    return this.firstUse.get(`${source}:${page}`);
  }

  private detachLinks(state: SourceState, index: number): LinkFix[] {
    const { document } = state;
    const node = document.getPage(index).node;
    const annots = arrayAt(document, node, N.Annots);
    if (!annots) return [];
    const fixes: LinkFix[] = [];
    for (let at = 0; at < annots.size(); at++) {
      const annot = resolved(document, annots.get(at));
      if (!(annot instanceof PDFDict) || annot.get(N.Subtype) !== N.Link) continue;
      let destination = annot.get(N.Dest);
      const action = dictAt(document, annot, N.A);
      if (destination === undefined && action?.get(N.S) === N.GoTo) destination = action.get(N.D);
      if (destination === undefined) continue;
      fixes.push({ at, target: this.target(state, destination) });
      annot.delete(N.Dest);
      if (action?.get(N.S) === N.GoTo) annot.delete(N.A);
    }
    return fixes;
  }

  private restoreLinks(output: PDFDocument): void {
    const done = new Set<PDFArray>();
    for (const { source, index, page } of this.placements) {
      const fixes = this.sources.get(source)?.links.get(index);
      if (!fixes || fixes.length === 0) continue;
      const annots = arrayAt(output, page.node, N.Annots);
      // A page taken twice in one copy may share its copied annotation list.
      if (!annots || done.has(annots)) continue;
      done.add(annots);
      for (const fix of [...fixes].reverse()) {
        const annot = resolved(output, annots.get(fix.at));
        const to = fix.target && this.newPage(source, fix.target.page);
        if (annot instanceof PDFDict && to !== undefined) {
          annot.set(N.Dest, this.destination(output, to, fix.target!.view));
        } else {
          annots.remove(fix.at);
        }
      }
    }
  }

  private destination(output: PDFDocument, page: number, view: PDFObject[]): PDFArray {
    const shown = view.length > 0 ? view : [N.XYZ, PDFNull, PDFNull, PDFNull];
    return output.context.obj([this.placements[page]!.page.ref, ...shown]);
  }

  /** Where a destination (explicit, named, or a dictionary holding one) leads in its source. */
  private target(state: SourceState, value: PDFObject | undefined, depth = 0): Target | undefined {
    const { document } = state;
    const destination = resolved(document, value);
    if (depth > 4 || destination === undefined) return undefined;
    if (destination instanceof PDFName || isText(destination)) {
      return this.target(state, this.namedDestination(state, destination), depth + 1);
    }
    if (destination instanceof PDFDict) return this.target(state, destination.get(N.D), depth + 1);
    if (!(destination instanceof PDFArray) || destination.size() === 0) return undefined;
    const [first, ...view] = destination.asArray();
    let page: number | undefined;
    if (first instanceof PDFRef) page = this.pageIndex(state).get(first.toString());
    // Some writers put a page number where a page belongs.
    else if (first instanceof PDFNumber) page = first.asNumber();
    if (page === undefined || !Number.isInteger(page) || page < 0) return undefined;
    return { page, view: view.map((part) => resolved(document, part) ?? PDFNull) };
  }

  private pageIndex(state: SourceState): Map<string, number> {
    if (!state.pageIndex) {
      state.pageIndex = new Map(
        state.document.getPages().map((page, index) => [page.ref.toString(), index]),
      );
    }
    return state.pageIndex;
  }

  private namedDestination(
    state: SourceState,
    name: PDFName | PDFString | PDFHexString,
  ): PDFObject | undefined {
    const { document } = state;
    const catalog = document.catalog;
    if (name instanceof PDFName) {
      const old = dictAt(document, catalog, N.Dests)?.get(name);
      if (old !== undefined) return old;
    }
    if (!state.named) {
      state.named = new Map();
      const tree = dictAt(document, catalog, N.Names);
      const root = tree && dictAt(document, tree, N.Dests);
      if (root) collectNames(document, root, state.named, new Set());
    }
    const key = name instanceof PDFName ? name.decodeText() : textKey(name);
    return state.named.get(key);
  }

  private readOutline(state: SourceState): SourceEntry<Bookmark>[] {
    const { document } = state;
    const root = dictAt(document, document.catalog, N.Outlines);
    if (!root) return [];
    const seen = new Set<PDFDict>();
    const read = (first: PDFObject | undefined): SourceEntry<Bookmark>[] => {
      const entries: SourceEntry<Bookmark>[] = [];
      let item = resolved(document, first);
      while (item instanceof PDFDict && !seen.has(item) && seen.size < MAX_ENTRIES) {
        seen.add(item);
        const title = resolved(document, item.get(N.Title));
        const count = resolved(document, item.get(N.Count));
        const action = dictAt(document, item, N.A);
        const web = action?.get(N.S) === N.URI;
        let destination = item.get(N.Dest);
        if (destination === undefined && action?.get(N.S) === N.GoTo) destination = action.get(N.D);
        const target = destination === undefined ? undefined : this.target(state, destination);
        entries.push({
          data: {
            title: isText(title) ? title : PDFHexString.fromText(''),
            view: target?.view ?? [],
            action: web ? action : undefined,
          },
          page: target?.page ?? null,
          elsewhere: web,
          open: !(count instanceof PDFNumber) || count.asNumber() >= 0,
          children: read(item.get(N.First)),
        });
        item = resolved(document, item.get(N.Next));
      }
      return entries;
    };
    return read(root.get(N.First));
  }

  private writeOutline(output: PDFDocument, names: ReadonlyMap<string, string>): void {
    const order: string[] = [];
    for (const { source } of this.placements) if (!order.includes(source)) order.push(source);
    const sections = order.map((source) => {
      const state = this.sources.get(source);
      const entries = state ? this.readOutline(state) : [];
      return {
        source,
        entries: carryEntries(entries, (page) => this.newPage(source, page)),
      };
    });
    if (sections.every((section) => section.entries.length === 0)) return;

    type Written = OutputEntry<Bookmark & { source?: string }>;
    let top: Written[];
    if (sections.length === 1) {
      top = sections[0]!.entries.map((entry) => withSource(entry, sections[0]!.source));
    } else {
      top = sections.map((section) => ({
        data: {
          title: PDFHexString.fromText(names.get(section.source) ?? ''),
          view: [PDFName.of('Fit')],
          source: section.source,
        },
        page: this.placements.findIndex((placed) => placed.source === section.source),
        open: false,
        children: section.entries.map((entry) => withSource(entry, section.source)),
      }));
    }

    const context = output.context;
    const rootRef = context.nextRef();
    const writeLevel = (entries: Written[], parent: PDFRef): [PDFRef, PDFRef] => {
      const refs = entries.map(() => context.nextRef());
      entries.forEach((entry, at) => {
        const dict = context.obj({}) as PDFDict;
        dict.set(N.Title, entry.data.title);
        dict.set(N.Parent, parent);
        if (at > 0) dict.set(N.Prev, refs[at - 1]!);
        if (at < refs.length - 1) dict.set(N.Next, refs[at + 1]!);
        if (entry.children.length > 0) {
          const [first, last] = writeLevel(entry.children, refs[at]!);
          dict.set(N.First, first);
          dict.set(N.Last, last);
          dict.set(N.Count, PDFNumber.of(visibleCount(entry)));
        }
        if (entry.page !== null) {
          dict.set(N.Dest, this.destination(output, entry.page, entry.data.view));
        } else if (entry.data.action && entry.data.source) {
          const from = this.sources.get(entry.data.source)!.document.context;
          dict.set(N.A, PDFObjectCopier.for(from, context).copy(entry.data.action));
        }
        context.assign(refs[at]!, dict);
      });
      return [refs[0]!, refs[refs.length - 1]!];
    };
    const [first, last] = writeLevel(top, rootRef);
    const root = context.obj({}) as PDFDict;
    root.set(N.Type, N.Outlines);
    root.set(N.First, first);
    root.set(N.Last, last);
    root.set(N.Count, PDFNumber.of(visibleCount({ open: true, children: top })));
    context.assign(rootRef, root);
    output.catalog.set(N.Outlines, rootRef);
  }
}

function withSource(
  entry: OutputEntry<Bookmark>,
  source: string,
): OutputEntry<Bookmark & { source?: string }> {
  return {
    ...entry,
    data: { ...entry.data, source },
    children: entry.children.map((child) => withSource(child, source)),
  };
}

function collectNames(
  document: PDFDocument,
  node: PDFDict,
  into: Map<string, PDFObject>,
  seen: Set<PDFDict>,
): void {
  if (seen.has(node) || seen.size > MAX_ENTRIES) return;
  seen.add(node);
  const pairs = arrayAt(document, node, N.Names);
  if (pairs) {
    for (let at = 0; at + 1 < pairs.size(); at += 2) {
      const key = resolved(document, pairs.get(at));
      if (isText(key) && !into.has(textKey(key))) into.set(textKey(key), pairs.get(at + 1));
    }
  }
  const kids = arrayAt(document, node, N.Kids);
  if (!kids) return;
  for (let at = 0; at < kids.size(); at++) {
    const kid = resolved(document, kids.get(at));
    if (kid instanceof PDFDict) collectNames(document, kid, into, seen);
  }
}
