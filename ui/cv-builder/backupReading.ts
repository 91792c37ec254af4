// Reading a CV backup file: any well-formed JSON goes through the record's reading rules.
import { sanitizeCv, type CvRecord } from './cvRecord';

export const IMPORT_DONE = 'تم استيراد السيرة.';
export const IMPORT_INVALID = 'الملف ليس نسخة سيرة صالحة من نيرفا.';

// Far above any CV the builder can hold, and low enough that a wrong, huge file is turned
// away before it is read whole and parsed.
export const MAX_BACKUP_BYTES = 5 * 1024 * 1024;

export type ImportOutcome = { record: CvRecord } | { error: string };

export function recordFromBackup(text: string): ImportOutcome {
  try {
    return { record: sanitizeCv(JSON.parse(text)) };
  } catch {
    return { error: IMPORT_INVALID };
  }
}

export function recordFromBackupBytes(bytes: Uint8Array): ImportOutcome {
  if (bytes.length > MAX_BACKUP_BYTES) return { error: IMPORT_INVALID };
  return recordFromBackup(new TextDecoder().decode(bytes));
}

export async function recordFromBackupFile(file: Blob): Promise<ImportOutcome> {
  if (file.size > MAX_BACKUP_BYTES) return { error: IMPORT_INVALID };
  return recordFromBackup(await file.text());
}
