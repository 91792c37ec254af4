// The watch over the writer's worker, with a stand-in worker: how a build ends, and which
// source a failure or a stall is put down to.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BuildStopped, buildInWorker, STEP_LIMIT_MS, type WorkerLike } from './buildInWorker';
import type { BuildReply, BuildRequest } from './buildProtocol';
import type { PdfPageItem, PdfSource } from '../model/types';

const source = (id: string, extra: Partial<PdfSource> = {}): PdfSource => ({
  id,
  name: `${id}.pdf`,
  kind: 'pdf',
  bytes: new Uint8Array([1]),
  mime: 'application/pdf',
  ...extra,
});
const sources = new Map([
  ['a', source('a', { encrypted: true, password: 'سر' })],
  ['b', source('b')],
  ['c', source('c', { kind: 'image', bytes: new Uint8Array([9]), redrawn: new Uint8Array([7]) })],
  ['unused', source('unused')],
]);
const item = (id: string): PdfPageItem => ({
  key: `k-${id}`,
  source: id,
  index: 0,
  rotation: 90,
  thumb: 'data:image/jpeg;base64,AAAA',
  width: 595,
  height: 842,
  overlays: [],
  selected: true,
});

function fakeWorker() {
  const sent: BuildRequest[] = [];
  const worker: WorkerLike & { terminated: boolean } = {
    onmessage: null,
    onerror: null,
    terminated: false,
    postMessage: (request) => void sent.push(request),
    terminate: () => void (worker.terminated = true),
  };
  const reply = (data: BuildReply) => worker.onmessage?.({ data } as MessageEvent<BuildReply>);
  return { worker, sent, reply };
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function stopped(promise: Promise<unknown>) {
  const error = await promise.then(
    () => undefined,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(BuildStopped);
  const { reason, source } = error as BuildStopped;
  return [reason, source?.name];
}

describe('buildInWorker', () => {
  it('sends each used source once, with a damaged image as redrawn, a locked PDF with its password, and no thumbnails', async () => {
    const { worker, sent, reply } = fakeWorker();
    const pages = [item('a'), item('c'), item('a')];
    const done = buildInWorker(pages, sources, { pageNumbers: true, startWorker: () => worker });
    expect(sent).toHaveLength(1);
    const [request] = sent;
    expect(request!.sources.map((s) => [s.id, [...s.bytes]])).toEqual([
      ['a', [1]],
      ['c', [7]],
    ]);
    expect(request!.sources.map((s) => [s.encrypted, s.password])).toEqual([
      [true, 'سر'],
      [undefined, undefined],
    ]);
    expect(request!.pages[0]).toEqual({ source: 'a', index: 0, rotation: 90, overlays: [] });
    expect(request!.pageNumbers).toBe(true);
    reply({ type: 'source', id: 'a' });
    reply({ type: 'built', bytes: new Uint8Array([4, 2]) });
    expect([...(await done)]).toEqual([4, 2]);
    expect(worker.terminated).toBe(true);
  });

  it('puts a failure down to the source the writer was on', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { worker, reply } = fakeWorker();
    const done = buildInWorker([item('a'), item('b')], sources, {
      pageNumbers: false,
      startWorker: () => worker,
    });
    reply({ type: 'source', id: 'a' });
    reply({ type: 'source', id: 'b' });
    reply({ type: 'failed', detail: 'Error: broken' });
    expect(await stopped(done)).toEqual(['failed', 'b.pdf']);
    expect(worker.terminated).toBe(true);
  });

  it.each([
    ['on a source', 'b', 'b.pdf'],
    ['while writing the document out', null, undefined],
  ])('stops a writer stuck %s after the step limit', async (_, id, name) => {
    vi.useFakeTimers();
    const { worker, reply } = fakeWorker();
    const done = buildInWorker([item('a'), item('b')], sources, {
      pageNumbers: false,
      startWorker: () => worker,
    });
    // Steady progress keeps it going, however long the whole build takes.
    for (let step = 0; step < 5; step++) {
      vi.advanceTimersByTime(STEP_LIMIT_MS - 1);
      reply({ type: 'source', id: 'a' });
    }
    reply({ type: 'source', id });
    vi.advanceTimersByTime(STEP_LIMIT_MS - 1);
    expect(worker.terminated).toBe(false);
    vi.advanceTimersByTime(1);
    expect(await stopped(done)).toEqual(['stalled', name]);
    expect(worker.terminated).toBe(true);
  });

  it('stops at once when cancelled, and does not start when cancelled before', async () => {
    const { worker, reply } = fakeWorker();
    const cancel = new AbortController();
    const done = buildInWorker([item('a')], sources, {
      pageNumbers: false,
      signal: cancel.signal,
      startWorker: () => worker,
    });
    reply({ type: 'source', id: 'a' });
    cancel.abort();
    expect(worker.terminated).toBe(true);
    expect(await stopped(done)).toEqual(['cancelled', 'a.pdf']);
    // A late reply of the stopped worker changes nothing.
    reply({ type: 'built', bytes: new Uint8Array() });

    const start = vi.fn(() => fakeWorker().worker);
    const never = buildInWorker([item('a')], sources, {
      pageNumbers: false,
      signal: cancel.signal,
      startWorker: start,
    });
    expect(await stopped(never)).toEqual(['cancelled', undefined]);
    expect(start).not.toHaveBeenCalled();
  });
});
