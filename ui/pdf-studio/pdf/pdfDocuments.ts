// The PDF.js documents that thumbnails are drawn from, one per source, within a byte budget.
// The worker is handed a file's bytes range by range from the source, so it never holds a
// second whole copy of a large scan; what it has been handed counts against the budget. When
// the budget is passed, the documents least recently drawn from are closed, and a closed
// document opens again (from the source's bytes) when one of its pages is next drawn.
import type { PDFDocumentLoadingTask, PDFDocumentProxy } from 'pdfjs-dist';
import type { PdfListing } from '../intake/intake';
import { PasswordNeeded } from '../intake/passwordRules';
import { drawThumbnail } from './drawThumbnail';
import { pdfEngine, pdfWorker } from './pdfEngine';
import { warmUpPdf } from './warmUpPdf';

/**
 * 64 MiB of drawn pages' file data in the worker: every text document whole, and a few hundred
 * scanned pages of a long scan, which is what the view and its neighbours draw from. What
 * opening a document takes comes on top (16 MB for a 1,000-page scan).
 */
export const DOCUMENT_BUDGET_BYTES = 64 * 2 ** 20;
/**
 * The worker's unit of request. PDF.js walks the whole page tree on opening; in a scan the page
 * objects sit between the images, one per page, so each costs a unit: at 16 KiB opening a
 * 1,000-page scan reads 16 MB (at 128 KiB it read 131 MB and took twice as long). A page's
 * image, many units in a row, still comes in one request.
 */
const CHUNK_BYTES = 2 ** 14;
/**
 * Files up to this size are handed over whole: opening by ranges costs a round trip through
 * this thread per missing piece, which a small file does not need to save memory.
 */
const WHOLE_FILE_BYTES = 8 * 2 ** 20;

/** Absolute URLs: the worker resolves them against its own script, not the page. */
function packedFolder(name: string): string {
  return new URL(`/pdfjs/${name}/`, document.baseURI).href;
}

interface OpenDocument {
  task: PDFDocumentLoadingTask;
  document: Promise<PDFDocumentProxy>;
  /** Bytes handed to the worker so far. */
  served: number;
  /** What opening it took (the page tree's walk), which opening it again would take too. */
  openingCost: number | undefined;
  users: number;
  lastUse: number;
  /** Replaced by a fresh one; closes once its last user is done. */
  retired: boolean;
}

/** PDF.js's answer when a password is missing (1) or wrong (2). */
const INCORRECT_PASSWORD = 2;

async function openTask(
  bytes: Uint8Array,
  password: string | undefined,
  served: (n: number) => void,
) {
  const pdfjs = await pdfEngine();
  const worker = await pdfWorker();
  const common = {
    worker,
    verbosity: 0,
    cMapUrl: packedFolder('cmaps'),
    cMapPacked: true,
    standardFontDataUrl: packedFolder('standard_fonts'),
    // Decoders for JPEG 2000 and JBIG2 scans, and the colour profile for CMYK images.
    wasmUrl: packedFolder('wasm'),
    iccUrl: packedFolder('iccs'),
    isEvalSupported: false,
    // Only what a drawn page needs is fetched, never the rest of the file in the background.
    disableAutoFetch: true,
    disableStream: true,
    rangeChunkSize: CHUNK_BYTES,
    ...(password !== undefined ? { password } : {}),
  };
  if (bytes.length <= WHOLE_FILE_BYTES) {
    served(bytes.length);
    // A copy: the worker takes the buffer it is given, and the source keeps its own bytes.
    return pdfjs.getDocument({ ...common, data: bytes.slice() });
  }
  class SourceRanges extends pdfjs.PDFDataRangeTransport {
    override requestDataRange(begin: number, end: number): void {
      served(end - begin);
      queueMicrotask(() => this.onDataRange(begin, bytes.slice(begin, end)));
    }
  }
  served(CHUNK_BYTES);
  const range = new SourceRanges(bytes.length, bytes.slice(0, CHUNK_BYTES));
  return pdfjs.getDocument({ ...common, range });
}

/**
 * Draws a small page naming the standard faces, so that the first document added does not pay
 * on its first screen for what every later one reuses: the system's matches for the faces'
 * stand-ins (some 70 ms of font matching on this thread) and the first run of the drawing code.
 */
export async function warmUpDrawing(): Promise<void> {
  const task = await openTask(warmUpPdf(), undefined, () => undefined);
  try {
    await drawThumbnail(await task.promise, 0, 60);
  } finally {
    await task.destroy();
  }
}

export class PdfDocuments {
  readonly #open = new Map<string, OpenDocument>();
  readonly #retired = new Set<OpenDocument>();
  readonly #bytes = new Map<string, Uint8Array>();
  // Held in memory only, to open a locked document again after it was closed.
  readonly #passwords = new Map<string, string>();
  #clock = 0;
  #closed = false;
  budget: number;
  /** How many times a document was opened (tests and the benchmark read it). */
  opened = 0;

  constructor(budget = DOCUMENT_BUDGET_BYTES) {
    this.budget = budget;
  }

  /** What the open documents hold of drawn pages, beyond what opening them took. */
  get drawnBytes(): number {
    let total = 0;
    for (const entry of this.#open.values()) total += entry.served - (entry.openingCost ?? 0);
    return total;
  }

  /** Bytes held by the worker for all open documents. */
  get servedBytes(): number {
    let total = 0;
    for (const entry of this.#open.values()) total += entry.served;
    for (const entry of this.#retired) total += entry.served;
    return total;
  }

  /**
   * Takes the source's bytes, opens it and gives one size per page: the first page's as a
   * reader sees it. Asking PDF.js for every page (a round trip through the worker each) cost
   * seconds for a thousand pages; a page of another shape shows its own once it is drawn.
   * A missing or wrong password raises `PasswordNeeded`.
   */
  async list(id: string, bytes: Uint8Array, password?: string): Promise<PdfListing> {
    this.#bytes.set(id, bytes);
    if (password === undefined) this.#passwords.delete(id);
    else this.#passwords.set(id, password);
    try {
      return await this.use(id, async (document) => {
        const info = (await document.getMetadata()).info as { EncryptFilterName?: unknown };
        const first = await document.getPage(1);
        const { width, height } = first.getViewport({ scale: 1 });
        return {
          sizes: Array.from({ length: document.numPages }, () => ({ width, height })),
          encrypted: typeof info.EncryptFilterName === 'string',
        };
      });
    } catch (error) {
      this.forget(id);
      if ((error as { name?: string } | null)?.name !== 'PasswordException') throw error;
      throw new PasswordNeeded((error as { code?: number }).code === INCORRECT_PASSWORD);
    }
  }

  /** Takes the bytes of PDF sources that it does not know yet (the studio shown again). */
  remember(
    sources: Iterable<{ id: string; kind: string; bytes: Uint8Array; password?: string }>,
  ): void {
    for (const source of sources) {
      if (source.kind !== 'pdf' || this.#bytes.has(source.id)) continue;
      this.#bytes.set(source.id, source.bytes);
      if (source.password !== undefined) this.#passwords.set(source.id, source.password);
    }
  }

  /** Runs `work` on the source's open document, opening it when needed. */
  async use<T>(id: string, work: (document: PDFDocumentProxy) => Promise<T>): Promise<T> {
    const entry = this.#entry(id);
    entry.users += 1;
    entry.lastUse = ++this.#clock;
    try {
      return await work(await entry.document);
    } finally {
      entry.users -= 1;
      this.#trim();
    }
  }

  /** The source is gone: its document closes and its bytes are no longer read. */
  forget(id: string): void {
    this.#bytes.delete(id);
    this.#passwords.delete(id);
    const entry = this.#open.get(id);
    if (entry) this.#retire(id, entry);
  }

  close(): void {
    this.#closed = true;
    for (const id of [...this.#open.keys()]) this.forget(id);
  }

  #entry(id: string): OpenDocument {
    const existing = this.#open.get(id);
    // A document whose drawn pages alone outgrew the budget starts afresh with nothing loaded
    // but what opening costs; that cost is not held against it, or every use would open it.
    if (existing && existing.served - (existing.openingCost ?? 0) <= this.budget) return existing;
    if (existing) this.#retire(id, existing);
    const bytes = this.#bytes.get(id);
    if (!bytes || this.#closed) throw new Error('document closed');
    const entry: OpenDocument = {
      task: undefined as unknown as PDFDocumentLoadingTask,
      document: Promise.resolve(undefined as unknown as PDFDocumentProxy),
      served: 0,
      openingCost: undefined,
      users: 0,
      lastUse: 0,
      retired: false,
    };
    const task = openTask(bytes, this.#passwords.get(id), (n) => {
      entry.served += n;
    });
    entry.document = task.then((t) => {
      entry.task = t;
      if (entry.retired && entry.users === 0) void t.destroy();
      return t.promise.then((document) => {
        entry.openingCost = entry.served;
        return document;
      });
    });
    // A failure reaches the user of `use`; the entry must not be reused.
    entry.document.catch(() => {
      if (this.#open.get(id) === entry) this.#open.delete(id);
    });
    this.#open.set(id, entry);
    this.opened += 1;
    return entry;
  }

  #retire(id: string, entry: OpenDocument): void {
    if (this.#open.get(id) === entry) this.#open.delete(id);
    entry.retired = true;
    this.#retired.add(entry);
    this.#trim();
  }

  #trim(): void {
    for (const entry of this.#retired) {
      if (entry.users > 0) continue;
      this.#retired.delete(entry);
      void entry.task?.destroy();
    }
    if (this.drawnBytes <= this.budget) return;
    const idle = [...this.#open].filter(([, e]) => e.users === 0);
    idle.sort(([, a], [, b]) => a.lastUse - b.lastUse);
    for (const [id, entry] of idle) {
      if (this.drawnBytes <= this.budget) break;
      this.#retire(id, entry);
    }
  }
}
