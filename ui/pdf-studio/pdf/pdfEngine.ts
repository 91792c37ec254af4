// PDF.js, loaded when the studio first needs it (never at start-up), with its worker packed
// under /assets/.
import workerUrl from './pdfWorker.ts?worker&url';

export type PdfJs = typeof import('pdfjs-dist');
type PdfWorker = InstanceType<PdfJs['PDFWorker']>;

let loading: Promise<PdfJs> | undefined;
let sharedWorker: PdfWorker | undefined;

// The desktop web view has no async iteration of ReadableStream, which PDF.js uses.
function addStreamIteration(): void {
  const proto = globalThis.ReadableStream?.prototype as
    (ReadableStream & { [Symbol.asyncIterator]?: unknown }) | undefined;
  if (!proto || typeof proto[Symbol.asyncIterator] === 'function') return;
  Object.defineProperty(proto, Symbol.asyncIterator, {
    configurable: true,
    writable: true,
    value: async function* iterate(this: ReadableStream<unknown>) {
      const reader = this.getReader();
      try {
        for (;;) {
          const { done, value } = await reader.read();
          if (done) return;
          yield value;
        }
      } finally {
        reader.releaseLock();
      }
    },
  });
}

export async function pdfEngine(): Promise<PdfJs> {
  if (!loading) {
    addStreamIteration();
    loading = import('pdfjs-dist');
    // A failed load (for instance a lost chunk) may be tried again by the next intake.
    loading.catch(() => (loading = undefined));
  }
  const pdfjs = await loading;
  pdfjs.GlobalWorkerOptions.workerSrc = workerUrl;
  return pdfjs;
}

/**
 * One worker for every document the studio reads. Starting PDF.js's worker (a 1.2 MB script)
 * took a noticeable part of each file's intake; documents are still released one by one.
 */
export async function pdfWorker(): Promise<PdfWorker> {
  const pdfjs = await pdfEngine();
  if (!sharedWorker || sharedWorker.destroyed) {
    sharedWorker = new pdfjs.PDFWorker({ verbosity: 0 });
  }
  return sharedWorker;
}

/** Ends the shared worker, for instance when the studio closes; the next use starts another. */
export function releasePdfWorker(): void {
  sharedWorker?.destroy();
  sharedWorker = undefined;
}
