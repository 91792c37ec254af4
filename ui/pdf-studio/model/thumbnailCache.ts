// Drawn thumbnails by page, within a byte budget. When a new one passes the budget, the least
// recently shown ones give theirs back, except those the view keeps (near what is on screen);
// a page that comes back into view is simply drawn again.

export interface Thumbnail {
  url: string;
  bytes: number;
  width: number;
  height: number;
}

type Listener = () => void;

/** 96 MiB: several thousand 220-pixel JPEG thumbnails, far more than any screen shows. */
export const THUMBNAIL_BUDGET_BYTES = 96 * 2 ** 20;

export class ThumbnailCache {
  readonly #entries = new Map<string, Thumbnail>();
  readonly #listeners = new Map<string, Set<Listener>>();
  readonly #release: (url: string) => void;
  #bytes = 0;
  #peak = 0;
  budget: number;
  /** Keys that must not be given back now (the pages in and near the view). */
  kept: (key: string) => boolean = () => false;

  constructor(release: (url: string) => void, budget = THUMBNAIL_BUDGET_BYTES) {
    this.#release = release;
    this.budget = budget;
  }

  get bytes(): number {
    return this.#bytes;
  }

  /** The largest byte count seen since the cache was made or cleared. */
  get peakBytes(): number {
    return this.#peak;
  }

  get size(): number {
    return this.#entries.size;
  }

  has(key: string): boolean {
    return this.#entries.has(key);
  }

  /** The thumbnail, marked as just used. */
  get(key: string): Thumbnail | undefined {
    const entry = this.#entries.get(key);
    if (entry) {
      this.#entries.delete(key);
      this.#entries.set(key, entry);
    }
    return entry;
  }

  /** The thumbnail without marking it used (for render-time reads). */
  peek(key: string): Thumbnail | undefined {
    return this.#entries.get(key);
  }

  /** Stores a thumbnail, first making room for it; false (and released) when none can be made. */
  put(key: string, thumbnail: Thumbnail): boolean {
    this.#remove(key);
    if (!this.#makeRoom(thumbnail.bytes)) {
      this.#release(thumbnail.url);
      return false;
    }
    this.#entries.set(key, thumbnail);
    this.#bytes += thumbnail.bytes;
    this.#peak = Math.max(this.#peak, this.#bytes);
    this.#notify(key);
    return true;
  }

  /** Whether `bytes` more would fit without giving any thumbnail back. */
  fits(bytes: number): boolean {
    return this.#bytes + bytes <= this.budget;
  }

  clear(): void {
    const keys = [...this.#entries.keys()];
    for (const key of keys) this.#remove(key);
    this.#peak = 0;
    for (const key of keys) this.#notify(key);
  }

  subscribe(key: string, listener: Listener): () => void {
    let set = this.#listeners.get(key);
    if (!set) this.#listeners.set(key, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) this.#listeners.delete(key);
    };
  }

  #makeRoom(bytes: number): boolean {
    if (this.#bytes + bytes <= this.budget) return true;
    for (const [key] of this.#entries) {
      if (this.kept(key)) continue;
      this.#remove(key);
      this.#notify(key);
      if (this.#bytes + bytes <= this.budget) return true;
    }
    return false;
  }

  #remove(key: string): void {
    const entry = this.#entries.get(key);
    if (!entry) return;
    this.#entries.delete(key);
    this.#bytes -= entry.bytes;
    this.#release(entry.url);
  }

  #notify(key: string): void {
    for (const listener of this.#listeners.get(key) ?? []) listener();
  }
}
