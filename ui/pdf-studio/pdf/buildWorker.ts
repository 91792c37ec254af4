// The writer's own thread: a source that makes pdf-lib fail or run on for ever takes this
// thread down with it, never the window, which can stop it at any moment.
import { buildPdf } from './buildPdf';
import type { BuildReply, BuildRequest } from './buildProtocol';

interface WorkerScope {
  onmessage: ((event: MessageEvent<BuildRequest>) => void) | null;
  postMessage(reply: BuildReply, transfer?: Transferable[]): void;
}

const scope = globalThis as unknown as WorkerScope;

async function build(request: BuildRequest): Promise<void> {
  const sources = new Map(request.sources.map((source) => [source.id, source]));
  try {
    const bytes = await buildPdf(request.pages, sources, {
      pageNumbers: request.pageNumbers,
      onSource: (id) => {
        scope.postMessage({ type: 'source', id });
        if (id !== null && request.stallAt !== undefined) {
          if (sources.get(id)?.name === request.stallAt) for (;;);
        }
      },
    });
    scope.postMessage({ type: 'built', bytes }, [bytes.buffer]);
  } catch (error) {
    scope.postMessage({ type: 'failed', detail: String(error) });
  }
}

scope.onmessage = (event) => void build(event.data);
