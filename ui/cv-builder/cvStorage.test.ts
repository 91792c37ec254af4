import { describe, expect, it } from 'vitest';
import { emptyCv, sampleCv } from './cvRecord';
import { CV_STORAGE_KEY, readStoredCv, writeStoredCv } from './cvStorage';
import {
  recordFromBackup,
  recordFromBackupBytes,
  MAX_BACKUP_BYTES,
  IMPORT_INVALID,
} from './backupReading';

function storageWith(value: string | null) {
  const items = new Map<string, string>();
  if (value !== null) items.set(CV_STORAGE_KEY, value);
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, text: string) => void items.set(key, text),
  };
}

describe('reading the stored CV', () => {
  it.each<[string, string | null, unknown]>([
    ['nothing stored', null, emptyCv()],
    ['not JSON', '{name:', emptyCv()],
    ['a JSON number', '7', emptyCv()],
    ['a stored record', JSON.stringify(sampleCv()), sampleCv()],
  ])('%s', (_name, stored, expected) => {
    expect(readStoredCv(storageWith(stored))).toEqual(expected);
  });

  it('gives the default record when the storage cannot be read', () => {
    const broken = {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => undefined,
    };
    expect(readStoredCv(broken)).toEqual(emptyCv());
    expect(readStoredCv(undefined)).toEqual(emptyCv());
  });
});

describe('writing the CV', () => {
  it('writes the whole record as compact JSON under its key', () => {
    const storage = storageWith(null);
    expect(writeStoredCv(storage, sampleCv())).toBe(true);
    expect(storage.items.get(CV_STORAGE_KEY)).toBe(JSON.stringify(sampleCv()));
  });

  it('reports a full storage as a failure', () => {
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new DOMException('quota', 'QuotaExceededError');
      },
    };
    expect(writeStoredCv(full, emptyCv())).toBe(false);
    expect(writeStoredCv(undefined, emptyCv())).toBe(false);
  });
});

describe('reading a backup', () => {
  it.each<[string, string, unknown]>([
    ['a number gives the default record', '42', { record: emptyCv() }],
    [
      'an empty record gives empty lists',
      '{}',
      { record: { ...emptyCv(), experience: [], education: [] } },
    ],
    ['not JSON', 'name: Sara', { error: IMPORT_INVALID }],
    ['empty file', '', { error: IMPORT_INVALID }],
  ])('%s', (_name, text, expected) => {
    expect(recordFromBackup(text)).toEqual(expected);
  });

  it('turns away a file far larger than any CV before parsing it', () => {
    const bytes = new Uint8Array(MAX_BACKUP_BYTES + 1).fill(0x20);
    bytes[0] = 0x37; // "7   …" would parse as a number
    expect(recordFromBackupBytes(bytes)).toEqual({ error: IMPORT_INVALID });
    expect(recordFromBackupBytes(new TextEncoder().encode(' 7 '))).toEqual({ record: emptyCv() });
  });
});
