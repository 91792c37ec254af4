// The CV backup file on disk: saved as indented JSON, picked on the desktop for import.
import { pickFiles } from '../platform/bridge';
import { saveOrDownload } from '../tools-common/fileOutput';
import { todayIso } from '../tools-common/todayIso';
import { recordFromBackupBytes, type ImportOutcome } from './backupReading';
import { backupFileName, type CvRecord } from './cvRecord';

export const BACKUP_FAILED = 'تعذّر حفظ النسخة الاحتياطية.';
export const BACKUP_SAVED_PREFIX = 'حُفظت النسخة في: ';

const JSON_FILTER = [{ name: 'JSON', extensions: ['json'] }];

/** On the desktop: the native picker, one file; null when cancelled. */
export async function pickBackupOnDesktop(): Promise<ImportOutcome | null> {
  const [file] = await pickFiles(JSON_FILTER, false, 'اختر نسخة السيرة الاحتياطية');
  return file ? recordFromBackupBytes(file.bytes) : null;
}

/** Saves the record as a backup file; the message to show, or empty when there is none. */
export async function backupCv(record: CvRecord): Promise<string> {
  const blob = new Blob([JSON.stringify(record, null, 2)], { type: 'application/json' });
  try {
    const path = await saveOrDownload(blob, backupFileName(todayIso()));
    return path ? BACKUP_SAVED_PREFIX + path : '';
  } catch (error) {
    console.error('CV backup failed', error);
    return BACKUP_FAILED;
  }
}
