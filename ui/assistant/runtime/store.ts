// The assistant's small personal lists (notes, reminders, memories, feedback),
// kept as compact JSON texts under fixed keys of the record's string-to-string values.
// The store never edits the values it is given: a change returns new values, and
// keeping and persisting them is the caller's job.
import { buildSettings } from '../../config/buildSettings';
import { redactText } from '../engine/redact';

export const storeKeys = {
  notes: 'nirva-agent-notes',
  reminders: 'nirva-agent-reminders',
  memories: 'nirva-agent-memories',
  feedback: 'nirva-agent-feedback',
  improve: 'nirva-agent-improve',
} as const;

export type ItemKind = 'notes' | 'reminders' | 'memories';

export interface StoreItem {
  id: string;
  text: string;
  createdAt: string;
  dueAt?: string;
  notified?: boolean;
}

export interface FeedbackRecord {
  text: string;
  positive: boolean;
  misunderstood: boolean;
  createdAt: string;
}

/** The record's values map; the store reads it and never writes to it. */
export type StoreValues = Readonly<Record<string, string>>;

/** The values with one change made, and what the change produced. */
export interface Changed<T> {
  /** A new map, the caller's to keep. */
  readonly values: Record<string, string>;
  readonly result: T;
}

export interface LocalStore {
  list(values: StoreValues, kind: ItemKind): StoreItem[];
  add(values: StoreValues, kind: ItemKind, text: string, dueAt?: string | null): Changed<StoreItem>;
  /** Removes every entry with the id; the result is the first removed. */
  remove(values: StoreValues, kind: ItemKind, id: string): Changed<StoreItem | undefined>;
  /** Removes every entry the test accepts; the result is the removed entries. */
  removeWhere(
    values: StoreValues,
    kind: ItemKind,
    test: (entry: unknown) => boolean,
  ): Changed<unknown[]>;
  clear(values: StoreValues, kind: ItemKind): Record<string, string>;
  feedback(values: StoreValues): FeedbackRecord[];
  addFeedback(
    values: StoreValues,
    text: string,
    positive: boolean,
    misunderstood?: boolean,
  ): Changed<FeedbackRecord>;
  city(values: StoreValues): string | undefined;
  improveEnabled(values: StoreValues): boolean;
  setImproveEnabled(values: StoreValues, enabled: boolean): Record<string, string>;
  report(values: StoreValues): string;
  issueUrl(values: StoreValues): string;
}

export interface LocalStoreOptions {
  issueTrackerNewIssueUrl?: string;
  now?: () => number;
  random?: () => number;
}

export const maxListEntries = 200;
export const maxItemTextLength = 2000;

// "مدينتي" / "اسكن في" / "أسكن في", white space, then the rest of that line.
const cityStatement = /(?:مدينتي|اسكن في|أسكن في)\s+([^\r\n]*)/;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function newItemId(nowMs: number, random: () => number): string {
  const suffix = random().toString(36).split('.')[1] ?? '';
  return `${nowMs.toString(36)}-${suffix.slice(0, 8)}`;
}

export function createLocalStore(options: LocalStoreOptions = {}): LocalStore {
  const now = options.now ?? Date.now;
  const random = options.random ?? Math.random;
  const issueTrackerUrl = options.issueTrackerNewIssueUrl ?? buildSettings.issueTrackerNewIssueUrl;

  // A damaged or foreign text reads as an empty list; the next write replaces it.
  function readList(values: StoreValues, key: string): unknown[] {
    const text = Object.hasOwn(values, key) ? values[key] : undefined;
    let parsed: unknown;
    try {
      parsed = JSON.parse(text ?? '[]');
    } catch {
      return [];
    }
    return Array.isArray(parsed) ? parsed.slice(-maxListEntries) : [];
  }

  function withList(
    values: StoreValues,
    key: string,
    entries: readonly unknown[],
  ): Record<string, string> {
    return { ...values, [key]: JSON.stringify(entries.slice(-maxListEntries)) };
  }

  function feedback(values: StoreValues): FeedbackRecord[] {
    return readList(values, storeKeys.feedback) as FeedbackRecord[];
  }

  function report(values: StoreValues): string {
    const reduced = feedback(values).map((entry) => {
      const record: Partial<FeedbackRecord> = isRecord(entry) ? entry : {};
      return {
        text: record.text,
        positive: record.positive,
        misunderstood: record.misunderstood,
      };
    });
    return JSON.stringify(reduced, null, 2);
  }

  function removeWhere(
    values: StoreValues,
    kind: ItemKind,
    test: (entry: unknown) => boolean,
  ): Changed<unknown[]> {
    const key = storeKeys[kind];
    const entries = readList(values, key);
    return {
      values: withList(
        values,
        key,
        entries.filter((entry) => !test(entry)),
      ),
      result: entries.filter(test),
    };
  }

  return {
    list: (values, kind) => readList(values, storeKeys[kind]) as StoreItem[],

    add(values, kind, text, dueAt) {
      const cut = text.trim().slice(0, maxItemTextLength);
      if (cut === '') throw new Error('النص مطلوب');
      const nowMs = now();
      const item: StoreItem = {
        id: newItemId(nowMs, random),
        text: cut,
        createdAt: new Date(nowMs).toISOString(),
      };
      if (dueAt) item.dueAt = dueAt;
      const key = storeKeys[kind];
      return { values: withList(values, key, [...readList(values, key), item]), result: item };
    },

    remove(values, kind, id) {
      const removed = removeWhere(values, kind, (entry) => isRecord(entry) && entry.id === id);
      return { values: removed.values, result: removed.result[0] as StoreItem | undefined };
    },

    removeWhere,

    clear: (values, kind) => withList(values, storeKeys[kind], []),

    feedback,

    addFeedback(values, text, positive, misunderstood = false) {
      const record: FeedbackRecord = {
        text: redactText(text),
        positive,
        misunderstood,
        createdAt: new Date(now()).toISOString(),
      };
      const key = storeKeys.feedback;
      return { values: withList(values, key, [...readList(values, key), record]), result: record };
    },

    city(values) {
      let found: string | undefined;
      for (const entry of readList(values, storeKeys.memories)) {
        if (!isRecord(entry) || typeof entry.text !== 'string') continue;
        const city = cityStatement.exec(entry.text)?.[1]?.trim();
        if (city) found = city;
      }
      return found;
    },

    improveEnabled: (values) =>
      Object.hasOwn(values, storeKeys.improve) && values[storeKeys.improve] === 'true',

    setImproveEnabled: (values, enabled) => ({
      ...values,
      [storeKeys.improve]: enabled ? 'true' : 'false',
    }),

    report,

    issueUrl: (values) =>
      `${issueTrackerUrl}?labels=agent-feedback&title=agent-feedback&body=${encodeURIComponent(report(values))}`,
  };
}
