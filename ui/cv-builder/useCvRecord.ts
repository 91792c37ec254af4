// The builder's record: read once when the screen opens, written whole after every change.
import { useEffect, useState } from 'react';
import {
  addEntry,
  changeEntry,
  mergeCv,
  removeEntry,
  type CvEntry,
  type CvList,
  type CvRecord,
} from './cvRecord';
import { AUTOSAVE_FAILED, pageStorage, readStoredCv, writeStoredCv } from './cvStorage';

export interface CvEditing {
  record: CvRecord;
  merge: (fields: Partial<CvRecord>) => void;
  changeEntry: (list: CvList, index: number, fields: Partial<CvEntry>) => void;
  addEntry: (list: CvList) => void;
  removeEntry: (list: CvList, index: number) => void;
  replace: (record: CvRecord) => void;
}

export function useCvRecord(setMessage: (text: string) => void): CvEditing {
  const [record, setRecord] = useState(() => readStoredCv(pageStorage()));

  // The first run writes what was just read, so an empty storage gets the default record.
  useEffect(() => {
    if (!writeStoredCv(pageStorage(), record)) setMessage(AUTOSAVE_FAILED);
  }, [record, setMessage]);

  return {
    record,
    merge: (fields) => setRecord((current) => mergeCv(current, fields)),
    changeEntry: (list, index, fields) =>
      setRecord((current) => changeEntry(current, list, index, fields)),
    addEntry: (list) => setRecord((current) => addEntry(current, list)),
    removeEntry: (list, index) => setRecord((current) => removeEntry(current, list, index)),
    replace: setRecord,
  };
}
