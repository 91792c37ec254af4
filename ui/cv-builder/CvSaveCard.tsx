// Printing to PDF, the backup file, importing a backup, clearing the CV, and the message line.
import { FileDown, FileUp, Printer } from 'lucide-react';
import { useRef, type ChangeEvent } from 'react';
import { askConfirmation, isDesktop } from '../platform/bridge';
import { ToolCard } from '../tools-common/ToolCard';
import { styleRoles } from '../tools-common/styleRoles';
import {
  IMPORT_DONE,
  IMPORT_INVALID,
  recordFromBackupFile,
  type ImportOutcome,
} from './backupReading';
import { backupCv, pickBackupOnDesktop } from './cvBackup';
import { emptyCv, type CvRecord } from './cvRecord';
import { printCv } from './printCv';

const RESET_QUESTION = 'مسح كل بيانات السيرة من هذا الجهاز؟';

interface CvSaveCardProps {
  record: CvRecord;
  replace: (record: CvRecord) => void;
  message: string;
  setMessage: (text: string) => void;
}

export function CvSaveCard({ record, replace, message, setMessage }: CvSaveCardProps) {
  const fileInput = useRef<HTMLInputElement>(null);

  const finishImport = (outcome: ImportOutcome | null) => {
    if (!outcome) return;
    if ('error' in outcome) {
      setMessage(outcome.error);
    } else {
      replace(outcome.record);
      setMessage(IMPORT_DONE);
    }
  };

  const startImport = async () => {
    if (!isDesktop()) {
      fileInput.current?.click();
      return;
    }
    try {
      finishImport(await pickBackupOnDesktop());
    } catch (error) {
      console.error('CV import failed', error);
      setMessage(IMPORT_INVALID);
    }
  };

  const importChosenFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    try {
      if (file) finishImport(await recordFromBackupFile(file));
    } catch (error) {
      console.error('CV import failed', error);
      setMessage(IMPORT_INVALID);
    } finally {
      input.value = '';
    }
  };

  const backup = async () => {
    const text = await backupCv(record);
    if (text !== '') setMessage(text);
  };

  const reset = async () => {
    if (await askConfirmation(RESET_QUESTION)) replace(emptyCv());
  };

  return (
    <ToolCard heading="الحفظ">
      <button
        type="button"
        className={`${styleRoles.primaryButton} cv-print`}
        onClick={() => void printCv(record, setMessage)}
      >
        <Printer className="cv-icon" aria-hidden="true" /> احفظ PDF أو اطبع
      </button>
      <p className="cv-help">
        {isDesktop() ? (
          <>
            في نافذة الطباعة اختر الطابعة «طباعة إلى ملف» (<bdi>Print to File</bdi>)؛ يُقترح ملف PDF
            باسمك في مجلد المستندات.
          </>
        ) : (
          'في نافذة الطباعة اختر الوجهة «حفظ كملف PDF» ثم احفظ.'
        )}
      </p>
      <div className="cv-two-columns">
        <button type="button" className={styleRoles.secondaryButton} onClick={() => void backup()}>
          <FileDown className="cv-icon" aria-hidden="true" /> نسخة احتياطية
        </button>
        <button
          type="button"
          className={styleRoles.secondaryButton}
          onClick={() => void startImport()}
        >
          <FileUp className="cv-icon" aria-hidden="true" /> استيراد نسخة
        </button>
        <input
          ref={fileInput}
          type="file"
          accept="application/json,.json"
          hidden
          onChange={(event) => void importChosenFile(event)}
        />
      </div>
      <button type="button" className="cv-reset" onClick={() => void reset()}>
        مسح السيرة
      </button>
      <p className="cv-message" role="status">
        {message}
      </p>
    </ToolCard>
  );
}
