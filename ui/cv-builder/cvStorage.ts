// The CV in the page's persistent storage: read once when the builder opens, written whole
// after every change.
import { emptyCv, sanitizeCv, type CvRecord } from './cvRecord';

export const CV_STORAGE_KEY = 'nirva:pro:cv:v1';
export const AUTOSAVE_FAILED = 'تعذّر الحفظ التلقائي على هذا المتصفح. صدّر نسخة احتياطية.';

type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

/** The page's storage, or undefined where even asking for it throws. */
export function pageStorage(): StorageLike | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The stored record, repaired; the default record when nothing usable is stored. */
export function readStoredCv(storage: StorageLike | undefined): CvRecord {
  try {
    const text = storage?.getItem(CV_STORAGE_KEY);
    return typeof text === 'string' ? sanitizeCv(JSON.parse(text)) : emptyCv();
  } catch {
    return emptyCv();
  }
}

/** Writes the whole record as compact JSON; false when the storage refused it. */
export function writeStoredCv(storage: StorageLike | undefined, record: CvRecord): boolean {
  try {
    if (!storage) return false;
    storage.setItem(CV_STORAGE_KEY, JSON.stringify(record));
    return true;
  } catch (error) {
    console.error('CV autosave failed', error);
    return false;
  }
}
