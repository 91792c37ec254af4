// Test doubles for the host's bridge and the page's storage, for unit tests in node.
import { vi } from 'vitest';
import type { NirvaBridge } from '../ui/platform/nirvaBridge';

export type CommandHandler = (args: Record<string, unknown> | undefined) => unknown;

export interface FakeBridge extends NirvaBridge {
  calls: { command: string; args: Record<string, unknown> | undefined }[];
  files: Map<string, Uint8Array>;
}

/** A bridge whose commands answer from the given handlers; unknown names are refused. */
export function fakeBridge(handlers: Record<string, CommandHandler> = {}): FakeBridge {
  const calls: FakeBridge['calls'] = [];
  const files = new Map<string, Uint8Array>();
  return {
    calls,
    files,
    invoke: vi.fn(async (command: string, args?: Record<string, unknown>) => {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) throw new Error(`command ${command} not found`);
      return handler(args);
    }),
    readFile: vi.fn(async (path: string) => {
      const bytes = files.get(path);
      if (!bytes) throw new Error(`forbidden path: ${path}`);
      return bytes;
    }),
    writeFile: vi.fn(async (path: string, bytes: Uint8Array) => {
      files.set(path, bytes);
    }),
    writeOpenFile: vi.fn(async () => undefined),
    notifyPainted: vi.fn(),
  };
}

/** Puts a page global carrying the bridge in place (or a plain page without it). */
export function installPage(bridge?: NirvaBridge, extra: Record<string, unknown> = {}): void {
  vi.stubGlobal('window', { ...(bridge ? { __NIRVA_BRIDGE__: bridge } : {}), ...extra });
}

export function memoryStorage(initial: Record<string, string> = {}): Storage {
  const items = new Map(Object.entries(initial));
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, String(value)),
  };
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Lets every pending promise callback run. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
