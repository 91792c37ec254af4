// PDF.js, loaded the first time a PDF is added (never at start-up), with its worker packed
// under /assets/.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export type PdfJs = typeof import('pdfjs-dist');

let loading: Promise<PdfJs> | undefined;

// The desktop web view has no async iteration of ReadableStream, which PDF.js uses.
function addStreamIteration(): void {
  const proto = globalThis.ReadableStream?.prototype as
    (ReadableStream & { [Symbol.asyncIterator]?: unknown }) | undefined;
  if (!proto || typeof proto[Symbol.asyncIterator] === 'function') return;
  Object.defineProperty(proto, Symbol.asyncIterator, {
    configurable: true,
    writable: true,
    value: async function* iterate(this: ReadableStream) {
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
