// The assistant's one persistent record: its reading rules and the save queue.
// On the desktop it lives in the host's data file, in a plain page in local storage.
import { findBridge } from '../../platform/nirvaBridge';

export type AssistantMode = 'local' | 'fallback' | 'cloud';

export interface AssistantData {
  /** Store entries, each a JSON text under its store key. */
  values: Record<string, string>;
  mode: AssistantMode;
  /** While true the mode follows whether a local model was found. */
  modeAuto: boolean;
  /** The chosen local model as "base|name"; empty when none chosen. */
  model: string;
  /** Keys of questions the user chose never to be asked again. */
  allowed: string[];
}

export const ASSISTANT_DATA_STORAGE_KEY = 'desktop-agent';
export const DAMAGED_ASSISTANT_DATA_MESSAGE = 'بيانات قرمو تالفة؛ لم يتم استبدالها';

const MODES: readonly AssistantMode[] = ['local', 'fallback', 'cloud'];

export function defaultAssistantData(): AssistantData {
  return { values: {}, mode: 'fallback', modeAuto: true, model: '', allowed: [] };
}

export function effectiveMode(data: AssistantData, localModelFound: boolean): AssistantMode {
  if (!data.modeAuto) return data.mode;
  return localModelFound ? 'fallback' : 'cloud';
}

function isMode(value: unknown): value is AssistantMode {
  return typeof value === 'string' && (MODES as readonly string[]).includes(value);
}

function readValues(parsed: unknown): Record<string, string> | undefined {
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return undefined;
  if (!Object.prototype.hasOwnProperty.call(parsed, 'values')) return undefined;
  const values: unknown = (parsed as { values: unknown }).values;
  if (typeof values !== 'object' || values === null || Array.isArray(values)) return undefined;
  const entries = Object.entries(values);
  if (!entries.every(([, value]) => typeof value === 'string')) return undefined;
  return Object.fromEntries(entries);
}

/**
 * Turns stored text into a record. Empty or absent text gives the default record;
 * text that is not JSON fails with the parser's error; JSON that is not a record
 * fails with the damaged-data message.
 */
export function parseAssistantData(text: string | null | undefined): AssistantData {
  if (text === null || text === undefined || text === '') return defaultAssistantData();
  const parsed: unknown = JSON.parse(text);
  const values = readValues(parsed);
  if (!values) throw new Error(DAMAGED_ASSISTANT_DATA_MESSAGE);
  const stored = parsed as Record<string, unknown>;
  const mode = isMode(stored.mode) ? stored.mode : 'fallback';
  return {
    values,
    mode,
    modeAuto: typeof stored.modeAuto === 'boolean' ? stored.modeAuto : mode === 'fallback',
    model: typeof stored.model === 'string' ? stored.model : '',
    allowed: Array.isArray(stored.allowed)
      ? stored.allowed.filter((key): key is string => typeof key === 'string')
      : [],
  };
}

/** Compact JSON with the fields in their fixed order. */
export function serializeAssistantData(data: AssistantData): string {
  return JSON.stringify({
    values: data.values,
    mode: data.mode,
    modeAuto: data.modeAuto,
    model: data.model,
    allowed: data.allowed,
  });
}

async function invokeHost(command: string, args?: Record<string, unknown>): Promise<unknown> {
  const { invokeCommand } = await import('../../platform/shellServices');
  return invokeCommand(command, args);
}

async function readStoredText(): Promise<string | null> {
  if (findBridge()) {
    const text = await invokeHost('agent_load');
    if (text === null || text === undefined) return null;
    if (typeof text !== 'string') throw new Error(DAMAGED_ASSISTANT_DATA_MESSAGE);
    return text;
  }
  return globalThis.localStorage.getItem(ASSISTANT_DATA_STORAGE_KEY);
}

/** The stored record, validated and completed. A failed load never writes. */
export async function loadAssistantData(): Promise<AssistantData> {
  return parseAssistantData(await readStoredText());
}

// Every save waits for the one before it, so an older record never lands last.
let saveQueue: Promise<void> = Promise.resolve();

async function writeStoredText(text: string, onDesktop: boolean): Promise<void> {
  if (onDesktop) {
    await invokeHost('agent_save', { json: text });
  } else {
    globalThis.localStorage.setItem(ASSISTANT_DATA_STORAGE_KEY, text);
  }
}

/**
 * Stores the record as it is now. Completes when this record's own write has
 * completed; a failed save neither holds up nor fails the saves queued after it.
 */
export function saveAssistantData(data: AssistantData): Promise<void> {
  let text: string;
  try {
    text = serializeAssistantData(data);
  } catch (error) {
    return Promise.reject(error);
  }
  const onDesktop = findBridge() !== undefined;
  const write = saveQueue.then(() => writeStoredText(text, onDesktop));
  saveQueue = write.catch(() => undefined);
  return write;
}
