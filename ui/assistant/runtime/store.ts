// The assistant's small personal lists (notes, reminders, memories, feedback),
// kept as compact JSON texts under fixed keys of a string-to-string storage.
// The store only changes the storage; persisting the record is the caller's job.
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

export interface KeyValueStorage {
  getItem(key: string): string | null | undefined;
  setItem(key: string, value: string): void;
}

export interface LocalStore {
  list(kind: ItemKind): StoreItem[];
  add(kind: ItemKind, text: string, dueAt?: string | null): StoreItem;
  remove(kind: ItemKind, id: string): StoreItem | undefined;
  /** Removes every entry the test accepts and writes the list; returns the removed entries. */
  removeWhere(kind: ItemKind, test: (entry: unknown) => boolean): unknown[];
  clear(kind: ItemKind): void;
  feedback(): FeedbackRecord[];
  addFeedback(text: string, positive: boolean, misunderstood?: boolean): FeedbackRecord;
  city(): string | undefined;
  improveEnabled(): boolean;
  setImproveEnabled(enabled: boolean): void;
  report(): string;
  issueUrl(): string;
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

export function createLocalStore(
  storage: KeyValueStorage,
  options: LocalStoreOptions = {},
): LocalStore {
  const now = options.now ?? Date.now;
  const random = options.random ?? Math.random;
  const issueTrackerUrl = options.issueTrackerNewIssueUrl ?? buildSettings.issueTrackerNewIssueUrl;

  // A damaged or foreign text reads as an empty list; the next write replaces it.
  function readList(key: string): unknown[] {
    const text = storage.getItem(key) ?? '[]';
    let parsed: unknown;
    try {
      parsed = JSON.parse(text);
    } catch {
      return [];
    }
    return Array.isArray(parsed) ? parsed.slice(-maxListEntries) : [];
  }

  function writeList(key: string, entries: readonly unknown[]): void {
    storage.setItem(key, JSON.stringify(entries.slice(-maxListEntries)));
  }

  function feedback(): FeedbackRecord[] {
    return readList(storeKeys.feedback) as FeedbackRecord[];
  }

  function report(): string {
    const reduced = feedback().map((entry) => {
      const record: Partial<FeedbackRecord> = isRecord(entry) ? entry : {};
      return {
        text: record.text,
        positive: record.positive,
        misunderstood: record.misunderstood,
      };
    });
    return JSON.stringify(reduced, null, 2);
  }

  function removeWhere(kind: ItemKind, test: (entry: unknown) => boolean): unknown[] {
    const key = storeKeys[kind];
    const entries = readList(key);
    writeList(
      key,
      entries.filter((entry) => !test(entry)),
    );
    return entries.filter(test);
  }

  return {
    list: (kind) => readList(storeKeys[kind]) as StoreItem[],

    add(kind, text, dueAt) {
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
      writeList(key, [...readList(key), item]);
      return item;
    },

    remove(kind, id) {
      return removeWhere(kind, (entry) => isRecord(entry) && entry.id === id)[0] as
        StoreItem | undefined;
    },

    removeWhere,

    clear(kind) {
      writeList(storeKeys[kind], []);
    },

    feedback,

    addFeedback(text, positive, misunderstood = false) {
      const record: FeedbackRecord = {
        text: redactText(text),
        positive,
        misunderstood,
        createdAt: new Date(now()).toISOString(),
      };
      writeList(storeKeys.feedback, [...readList(storeKeys.feedback), record]);
      return record;
    },

    city() {
      let found: string | undefined;
      for (const entry of readList(storeKeys.memories)) {
        if (!isRecord(entry) || typeof entry.text !== 'string') continue;
        const city = cityStatement.exec(entry.text)?.[1]?.trim();
        if (city) found = city;
      }
      return found;
    },

    improveEnabled: () => storage.getItem(storeKeys.improve) === 'true',

    setImproveEnabled(enabled) {
      storage.setItem(storeKeys.improve, enabled ? 'true' : 'false');
    },

    report,

    issueUrl: () =>
      `${issueTrackerUrl}?labels=agent-feedback&title=agent-feedback&body=${encodeURIComponent(report())}`,
  };
}

// The store over an assistant record's `values` map. The map is looked up on
// every call, so a record whose `values` was replaced is still followed.
export function valuesStorage(values: () => Record<string, string>): KeyValueStorage {
  return {
    getItem: (key) => (Object.hasOwn(values(), key) ? values()[key] : undefined),
    setItem: (key, value) => {
      values()[key] = value;
    },
  };
}
