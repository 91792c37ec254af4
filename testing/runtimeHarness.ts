// A runtime wired to recording host callbacks and to the test's own servers.
import type { AssistantData, AssistantMode } from '../ui/assistant/data/assistantData';
import type { FetchLike, LocalModel, LocalModelKind } from '../ui/assistant/runtime/connectors';
import { createAssistantRuntime, type RuntimeConfig } from '../ui/assistant/runtime/runtime';

export interface HarnessOptions {
  mode?: AssistantMode;
  allowed?: string[];
  values?: Record<string, string>;
  model?: { base: string; kind?: LocalModelKind; name?: string } | null;
  /** Answers the confirmation dialog; yes by default. */
  answer?: (question: string, key?: string) => boolean;
  config?: Partial<RuntimeConfig>;
  fetcher?: FetchLike;
}

export function runtimeHarness(options: HarnessOptions = {}) {
  let data: AssistantData = {
    values: { ...options.values },
    mode: options.mode ?? 'fallback',
    modeAuto: false,
    model: '',
    allowed: options.allowed ?? [],
  };
  const dialogs: { question: string; key?: string; detail?: string }[] = [];
  const saves: Record<string, string>[] = [];
  const navigations: { screen: string; action?: string }[] = [];
  const opened: string[] = [];
  const model: LocalModel | null = options.model
    ? {
        base: options.model.base,
        name: options.model.name ?? 'qwen2.5:3b',
        kind: options.model.kind ?? 'ollama',
      }
    : null;
  const runtime = createAssistantRuntime(
    {
      record: () => data,
      save: async (changed) => {
        if (changed) data = changed;
        saves.push({ ...data.values });
      },
      confirm: async (question, key, detail) => {
        const dialog: { question: string; key?: string; detail?: string } = { question };
        if (key !== undefined) dialog.key = key;
        if (detail !== undefined) dialog.detail = detail;
        dialogs.push(dialog);
        return (options.answer ?? (() => true))(question, key);
      },
      navigate: (screen, action) => {
        navigations.push(action === undefined ? { screen } : { screen, action });
      },
      notify: () => undefined,
      external: async (address) => {
        opened.push(address);
      },
      ...(options.fetcher ? { fetcher: options.fetcher } : {}),
    },
    () => model,
    options.config,
  );
  return { record: () => data, runtime, dialogs, saves, navigations, opened };
}

/** Model servers listed as the only allowed local bases. */
export function connectorsFor(
  bases: { base: string; kind: LocalModelKind }[],
  extra: { assistantServiceOrigin?: string; requestTimeoutMs?: number } = {},
): RuntimeConfig['connectors'] {
  return { localServers: bases, ...extra };
}

/**
 * The platform fetch, held to the runtime's time-out only for requests to
 * `origin`: a test can let one silent server time out quickly without putting
 * the healthy servers on the same short clock.
 */
export function timeOutOnlyFor(origin: string): FetchLike {
  return (input, init) =>
    globalThis.fetch(input, input.startsWith(origin + '/') ? init : { ...init, signal: null });
}
