// Builds the document in a worker of its own, watched: a step that takes far too long stops
// it, and so does the user's cancel. The window never waits on the writer.
import type { PageToWrite } from './buildPdf';
import type { BuildReply, BuildRequest } from './buildProtocol';
import type { PdfSource } from '../model/types';

/** No page (and not the final write-out) takes this long unless the writer is stuck. */
export const STEP_LIMIT_MS = 60_000;

export type StopReason = 'failed' | 'stalled' | 'cancelled';

export class BuildStopped extends Error {
  constructor(
    readonly reason: StopReason,
    /** The source the writer was on, when it was on one. */
    readonly source: PdfSource | undefined,
  ) {
    super(`the document was not built: ${reason}${source ? ` at ${source.name}` : ''}`);
  }
}

export interface WorkerLike {
  onmessage: ((event: MessageEvent<BuildReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: BuildRequest): void;
  terminate(): void;
}

export interface BuildInWorkerOptions {
  pageNumbers: boolean;
  signal?: AbortSignal;
  stepLimitMs?: number;
  stallAt?: string;
  startWorker?: () => WorkerLike;
}

const startBuildWorker = (): WorkerLike =>
  new Worker(new URL('./buildWorker.ts', import.meta.url), { type: 'module' }) as WorkerLike;

/**
 * The sources these pages use, each carrying the bytes to write (a damaged image's redrawing)
 * and, for an encrypted PDF, what opens it.
 */
function sourcesToSend(
  pages: readonly PageToWrite[],
  sources: ReadonlyMap<string, PdfSource>,
): PdfSource[] {
  const used = new Map<string, PdfSource>();
  for (const page of pages) {
    const source = sources.get(page.source);
    if (!source || used.has(source.id)) continue;
    const { id, name, kind, mime, encrypted, password } = source;
    const bytes = source.redrawn ?? source.bytes;
    // The password goes with its source to the writer, which decrypts it; it is never kept there.
    used.set(id, { id, name, kind, mime, bytes, encrypted, password });
  }
  return [...used.values()];
}

export function buildInWorker(
  pages: readonly PageToWrite[],
  sources: ReadonlyMap<string, PdfSource>,
  options: BuildInWorkerOptions,
): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const { signal } = options;
    if (signal?.aborted) {
      reject(new BuildStopped('cancelled', undefined));
      return;
    }
    const worker = (options.startWorker ?? startBuildWorker)();
    let current: PdfSource | undefined;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const finish = (settle: () => void) => {
      clearTimeout(timer);
      signal?.removeEventListener('abort', cancel);
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
      settle();
    };
    const stop = (reason: StopReason) => finish(() => reject(new BuildStopped(reason, current)));
    const cancel = () => stop('cancelled');
    const watch = () => {
      clearTimeout(timer);
      timer = setTimeout(() => stop('stalled'), options.stepLimitMs ?? STEP_LIMIT_MS);
    };

    signal?.addEventListener('abort', cancel);
    worker.onmessage = ({ data }) => {
      switch (data.type) {
        case 'source':
          current = data.id === null ? undefined : sources.get(data.id);
          watch();
          break;
        case 'built':
          finish(() => resolve(data.bytes));
          break;
        case 'failed':
          console.error('the writer failed', current?.name, data.detail);
          stop('failed');
          break;
      }
    };
    worker.onerror = (event) => {
      console.error('the writer stopped', event.message);
      stop('failed');
    };
    watch();
    try {
      worker.postMessage({
        pages: pages.map(({ source, index, rotation, overlays }) => ({
          source,
          index,
          rotation,
          overlays,
        })),
        sources: sourcesToSend(pages, sources),
        pageNumbers: options.pageNumbers,
        stallAt: options.stallAt,
      });
    } catch (error) {
      // Bytes that cannot be handed over: nothing was started.
      finish(() => reject(error));
    }
  });
}
