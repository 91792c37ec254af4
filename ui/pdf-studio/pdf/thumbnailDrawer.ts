// Draws the listed PDF pages' thumbnails into the cache, in priority order: the pages in
// view, then outward from them, then, in idle time and while the cache has room, the rest.
// Two pages are in hand at once, so that the worker parses the next page while this thread
// draws the current one.
import { drawOrder, isNear, type ViewRange } from '../model/drawOrder';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { RecentPictures } from '../model/recentPictures';
import type { PdfPageItem } from '../model/types';
import { drawThumbnail, type DrawnPage } from './drawThumbnail';
import type { PdfDocuments } from './pdfDocuments';

const IN_HAND = 2;
/** A far page waits for an idle moment, but not longer than this on a busy view. */
const IDLE_WAIT_MS = 100;
/** An estimate for the idle fill's room check: a text page's thumbnail is about this size. */
const TYPICAL_THUMB_BYTES = 24 * 1024;

export interface DrawProgress {
  drawn: number;
  total: number;
}

/** The cache key of a page's thumbnail: the same page of the same file looks the same. */
export const thumbKey = (item: Pick<PdfPageItem, 'source' | 'index'>) =>
  `${item.source}:${item.index}`;

type Page = Pick<PdfPageItem, 'source' | 'index'>;

export class ThumbnailDrawer {
  readonly #documents: PdfDocuments;
  readonly #cache: ThumbnailCache;
  readonly #listeners = new Set<() => void>();
  #pages: readonly (Page | null)[] = [];
  #view: ViewRange = { first: 0, last: 0 };
  #reach = 0;
  #order: Iterator<number> = drawOrder(0, this.#view);
  readonly #inHand = new Set<string>();
  readonly #failed = new Set<string>();
  readonly #drawnOnce = new Set<string>();
  #progress: DrawProgress = { drawn: 0, total: 0 };
  #idleWait = false;
  /**
   * Idle time came and the view has not moved since: far pages follow one another without
   * waiting for the next idle moment, which comes only once every page in hand is drawn and
   * would leave the worker waiting. PDF.js draws a page in slices of one frame each, so the
   * view keeps painting meanwhile.
   */
  #idleGranted = false;
  /** The far page taken from the order that waits for idle time. */
  #waiting: { position: number; page: Page } | null = null;
  #closed = false;

  readonly #decoded: RecentPictures<HTMLImageElement> | undefined;
  readonly #decoding = new Set<string>();

  constructor(
    documents: PdfDocuments,
    cache: ThumbnailCache,
    decoded?: RecentPictures<HTMLImageElement>,
  ) {
    this.#documents = documents;
    this.#cache = cache;
    this.#decoded = decoded;
    cache.kept = (key) => this.#keptKeys.has(key);
  }

  #keptKeys = new Set<string>();

  /** The list in order; images have no thumbnail to draw. */
  setPages(items: readonly PdfPageItem[], isPdf: (item: PdfPageItem) => boolean): void {
    this.#pages = items.map((item) => (isPdf(item) ? item : null));
    this.#restart();
  }

  /** The positions on screen, and how far around them counts as near. */
  setView(view: ViewRange, reach: number): void {
    this.#view = view;
    this.#reach = reach;
    this.#idleGranted = false;
    this.#restart();
  }

  viewMoving(): void {
    this.#idleGranted = false;
  }

  get progress(): DrawProgress {
    return this.#progress;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  getProgress = (): DrawProgress => this.#progress;

  get closed(): boolean {
    return this.#closed;
  }

  close(): void {
    this.#closed = true;
    this.#listeners.clear();
  }

  #restart(): void {
    this.#order = drawOrder(this.#pages.length, this.#view);
    this.#waiting = null;
    const kept = new Set<string>();
    const from = Math.max(0, this.#view.first - this.#reach);
    const to = Math.min(this.#pages.length - 1, this.#view.last + this.#reach);
    for (let position = from; position <= to; position++) {
      const page = this.#pages[position];
      if (page) kept.add(thumbKey(page));
    }
    this.#keptKeys = kept;
    // Thumbnails drawn before, now near the view: decoded before they scroll into it, and
    // kept over those decoded since.
    for (const key of kept) {
      const thumbnail = this.#cache.peek(key);
      if (thumbnail) this.#decode(key, thumbnail);
    }
    this.#updateProgress();
    this.#pump();
  }

  #updateProgress(): void {
    let drawn = 0;
    let total = 0;
    for (const page of this.#pages) {
      if (!page) continue;
      total += 1;
      const key = thumbKey(page);
      if (this.#drawnOnce.has(key) || this.#failed.has(key)) drawn += 1;
    }
    if (drawn === this.#progress.drawn && total === this.#progress.total) return;
    this.#progress = { drawn, total };
    for (const listener of this.#listeners) listener();
  }

  /** The next page to draw and whether it is near the view, or null when none is left. */
  #next(): { position: number; page: Page } | null {
    for (;;) {
      const step = this.#order.next();
      if (step.done) return null;
      const page = this.#pages[step.value];
      if (!page) continue;
      const key = thumbKey(page);
      if (this.#cache.has(key) || this.#inHand.has(key) || this.#failed.has(key)) continue;
      return { position: step.value, page };
    }
  }

  /** `idle`: called in idle time, so far pages may fill every free place in hand. */
  #pump(idle = false): void {
    while (!this.#closed && this.#inHand.size < IN_HAND) {
      const next = this.#waiting ?? this.#next();
      this.#waiting = null;
      if (!next) return;
      const key = thumbKey(next.page);
      if (this.#cache.has(key) || this.#inHand.has(key)) continue;
      if (isNear(next.position, this.#view, this.#reach)) {
        this.#draw(next.page);
        continue;
      }
      // Far pages: only in idle time, and only while they would not push out others.
      if (!this.#cache.fits(TYPICAL_THUMB_BYTES)) return;
      if (idle) {
        this.#draw(next.page);
        continue;
      }
      this.#waiting = next;
      if (this.#idleWait) return;
      this.#idleWait = true;
      const resume = () => {
        this.#idleWait = false;
        this.#idleGranted = true;
        this.#pump(true);
      };
      if (typeof requestIdleCallback === 'function')
        requestIdleCallback(resume, { timeout: IDLE_WAIT_MS });
      else setTimeout(resume, 0);
      return;
    }
  }

  /**
   * Decodes a thumbnail ahead of its tile. WebKit took some 15 ms to prepare each
   * picture the first time a tile showed it, which held a fling to a few frames a second; a
   * decoded picture kept here is shown at once.
   */
  #decode(key: string, { url, width, height }: Pick<DrawnPage, 'url' | 'width' | 'height'>): void {
    const decoded = this.#decoded;
    if (!decoded || decoded.refresh(url) || this.#decoding.has(url)) return;
    this.#decoding.add(url);
    const image = new Image();
    image.src = url;
    image
      .decode()
      .then(
        () => {
          // Not kept if the cache gave the thumbnail back meanwhile.
          if (!this.#closed && this.#cache.peek(key)?.url === url)
            decoded.put(url, image, width * height * 4);
        },
        () => undefined,
      )
      .finally(() => this.#decoding.delete(url));
  }

  #draw(page: Page): void {
    const key = thumbKey(page);
    this.#inHand.add(key);
    this.#documents
      .use(page.source, (document) => drawThumbnail(document, page.index))
      .then(
        (drawn) => {
          if (this.#closed) return;
          // A string of one-byte characters: its length is its size.
          const stored = this.#cache.put(key, { ...drawn, bytes: drawn.url.length });
          if (stored) this.#decode(key, drawn);
          this.#drawnOnce.add(key);
        },
        (error: unknown) => {
          if (this.#closed) return;
          console.error('drawing a thumbnail failed', key, error);
          this.#failed.add(key);
        },
      )
      .finally(() => {
        this.#inHand.delete(key);
        if (this.#closed) return;
        this.#updateProgress();
        this.#pump(this.#idleGranted);
      });
  }
}
