// On the desktop, requests to the local model servers go through the host, which makes
// them natively: the page's origin (nirva://app) is one that model servers in their
// default set-up refuse or answer without CORS headers. Every other address keeps the
// page's own fetch. The host's failures come back as the errors a fetch would raise,
// so the JSON request function treats both paths alike.
import type { FetchLike, LocalServer } from './connectors';
import { RedirectRefused, ReplyTooLarge } from './networkFailures';

export type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

export const modelRequestCommand = 'model_request';
const maxTimeoutMs = 45_000;

// Beginnings of the host's error texts (see docs/bridge.md).
const hostFailures: readonly [string, (message: string) => Error][] = [
  ['timed out: ', (message) => new DOMException(message, 'TimeoutError')],
  ['redirect refused: ', (message) => new RedirectRefused(message)],
  ['reply too large: ', (message) => new ReplyTooLarge(message)],
];

function asFetchError(error: unknown): Error {
  const message = error instanceof Error ? error.message : String(error);
  const match = hostFailures.find(([prefix]) => message.startsWith(prefix));
  return match ? match[1](message) : new TypeError(message);
}

function isHostReply(value: unknown): value is { status: number; body: string } {
  if (typeof value !== 'object' || value === null) return false;
  const { status, body } = value as Record<string, unknown>;
  return Number.isInteger(status) && typeof body === 'string';
}

// Statuses whose replies carry no body, which a Response refuses to be given.
const bodyless = new Set([204, 205, 304]);

function abortedBy(signal: AbortSignal | null | undefined): Promise<never> {
  return new Promise((_, reject) => {
    if (!signal) return;
    // As fetch does: the rejection is the signal's own reason.
    const stop = () => reject(signal.reason as Error);
    if (signal.aborted) stop();
    signal.addEventListener('abort', stop, { once: true });
  });
}

export function isLocalServerAddress(address: string, servers: readonly LocalServer[]): boolean {
  return servers.some((server) => address.startsWith(`${server.base}/`));
}

/** A fetch that hands the local model servers' requests to the host. */
export function hostModelFetch(
  servers: readonly LocalServer[],
  invoke: Invoke,
  pageFetch: FetchLike = (input, init) => globalThis.fetch(input, init),
): FetchLike {
  return async (input, init = {}, timeoutMs = maxTimeoutMs) => {
    if (!isLocalServerAddress(input, servers)) return pageFetch(input, init, timeoutMs);
    const args: Record<string, unknown> = {
      url: input,
      method: init.method ?? 'GET',
      timeoutMs: Math.max(1, Math.min(Math.round(timeoutMs), maxTimeoutMs)),
    };
    if (typeof init.body === 'string') args.body = init.body;
    let reply: unknown;
    try {
      reply = await Promise.race([invoke(modelRequestCommand, args), abortedBy(init.signal)]);
    } catch (error) {
      // The signal's own reason (a time-out) is already what a fetch raises.
      if (init.signal?.aborted && error === init.signal.reason) throw error;
      throw asFetchError(error);
    }
    if (!isHostReply(reply) || reply.status < 200 || reply.status > 599) {
      throw new TypeError(`unexpected answer from ${modelRequestCommand}`);
    }
    return new Response(bodyless.has(reply.status) ? null : reply.body, {
      status: reply.status,
      headers: { 'content-type': 'application/json' },
    });
  };
}
