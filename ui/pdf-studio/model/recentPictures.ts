// Decoded pictures by address, within a byte budget: the least recently kept give theirs back
// first. The studio keeps the thumbnails near the view decoded here, ahead of their tiles: the
// web view took some 15 ms to prepare a picture the first time a tile showed it.

/** 32 MiB: about 120 thumbnails of 220 pixels, the rows near the screen and a few more. */
export const RECENT_PICTURES_BUDGET_BYTES = 32 * 2 ** 20;

export class RecentPictures<Picture> {
  readonly #entries = new Map<string, { picture: Picture; bytes: number }>();
  readonly #release: (picture: Picture) => void;
  #bytes = 0;
  budget: number;

  constructor(release: (picture: Picture) => void, budget = RECENT_PICTURES_BUDGET_BYTES) {
    this.#release = release;
    this.budget = budget;
  }

  get bytes(): number {
    return this.#bytes;
  }

  get size(): number {
    return this.#entries.size;
  }

  has(address: string): boolean {
    return this.#entries.has(address);
  }

  /** Marks a kept picture as the newest; false when none is kept there. */
  refresh(address: string): boolean {
    const entry = this.#entries.get(address);
    if (!entry) return false;
    this.#entries.delete(address);
    this.#entries.set(address, entry);
    return true;
  }

  /** Keeps a picture, giving back the oldest first; one larger than the budget is not kept. */
  put(address: string, picture: Picture, bytes: number): void {
    this.delete(address);
    if (bytes > this.budget) {
      this.#release(picture);
      return;
    }
    for (const [oldest] of this.#entries) {
      if (this.#bytes + bytes <= this.budget) break;
      this.delete(oldest);
    }
    this.#entries.set(address, { picture, bytes });
    this.#bytes += bytes;
  }

  delete(address: string): void {
    const entry = this.#entries.get(address);
    if (!entry) return;
    this.#entries.delete(address);
    this.#bytes -= entry.bytes;
    this.#release(entry.picture);
  }

  clear(): void {
    for (const address of [...this.#entries.keys()]) this.delete(address);
  }
}
