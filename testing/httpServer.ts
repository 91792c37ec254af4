// Small HTTP servers on 127.0.0.1 (random ports) for the connector and runtime
// tests: they record every request and answer as the test tells them, including
// slowly, with an error status, a redirect, or a body that is not JSON.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterEach } from 'vitest';

export interface RecordedRequest {
  method: string;
  path: string;
  headers: IncomingMessage['headers'];
  body: string;
}

export interface Reply {
  status?: number;
  headers?: Record<string, string>;
  /** A text is sent as is; anything else as JSON. */
  body?: unknown;
  delayMs?: number;
}

export type Handler = (request: RecordedRequest) => Reply | Promise<Reply>;

export interface TestServer {
  origin: string;
  port: number;
  requests: RecordedRequest[];
  handle(handler: Handler): void;
  close(): Promise<void>;
}

export const json = (body: unknown, status = 200): Reply => ({ status, body });
export const text = (body: string, status = 200): Reply => ({
  status,
  headers: { 'content-type': 'text/plain' },
  body,
});
export const redirect = (location: string, status = 302): Reply => ({
  status,
  headers: { location },
  body: '',
});
export const slow = (delayMs: number, reply: Reply = json({})): Reply => ({ ...reply, delayMs });

/** Answers by path (query left out); unknown paths get 404. */
export function routes(table: Record<string, Reply | Handler>): Handler {
  return (request) => {
    const entry = table[request.path.split('?')[0] ?? ''];
    if (entry === undefined) return text('not found', 404);
    return typeof entry === 'function' ? entry(request) : entry;
  };
}

function readBody(request: IncomingMessage): Promise<string> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    request.on('error', reject);
  });
}

function send(response: ServerResponse, reply: Reply): void {
  if (response.destroyed || response.writableEnded) return;
  const payload = typeof reply.body === 'string' ? reply.body : JSON.stringify(reply.body ?? null);
  response.writeHead(reply.status ?? 200, {
    'content-type': 'application/json',
    ...reply.headers,
  });
  response.end(payload);
}

/** Port 0 picks a free one; a fixed port is for addresses the page cannot be told. */
export async function startTestServer(
  handler: Handler = () => json({}),
  port = 0,
): Promise<TestServer> {
  let current = handler;
  const requests: RecordedRequest[] = [];
  const timers = new Set<NodeJS.Timeout>();
  const server = createServer((request, response) => {
    void (async () => {
      let body: string;
      try {
        body = await readBody(request);
      } catch {
        // The connection went away before the request was read in full (a client
        // that gave up, or close() meanwhile): there is no one to answer. Left
        // unhandled, this rejection would be blamed on whichever test runs next.
        return;
      }
      const recorded: RecordedRequest = {
        method: request.method ?? '',
        path: request.url ?? '',
        headers: request.headers,
        body,
      };
      requests.push(recorded);
      let reply: Reply;
      try {
        reply = await current(recorded);
      } catch (error) {
        reply = text(String(error), 500);
      }
      if (reply.delayMs) {
        const timer = setTimeout(() => {
          timers.delete(timer);
          send(response, reply);
        }, reply.delayMs);
        timers.add(timer);
      } else {
        send(response, reply);
      }
    })();
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const bound = (server.address() as AddressInfo).port;
  return {
    origin: `http://127.0.0.1:${bound}`,
    port: bound,
    requests,
    handle: (next) => {
      current = next;
    },
    close: () =>
      new Promise<void>((resolve) => {
        for (const timer of timers) clearTimeout(timer);
        timers.clear();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** A loopback address on which nothing listens (a port just released). */
export async function unusedOrigin(): Promise<string> {
  const server = await startTestServer();
  const origin = server.origin;
  await server.close();
  return origin;
}

/** A starter for one test file whose servers are all closed after each test. */
export function serversClosedAfterEachTest(): typeof startTestServer {
  const open: TestServer[] = [];
  afterEach(async () => {
    await Promise.all(open.splice(0).map((s) => s.close()));
  });
  return async (...args) => {
    const started = await startTestServer(...args);
    open.push(started);
    return started;
  };
}
