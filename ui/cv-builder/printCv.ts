// Printing the CV: the print dialog of the view, with the document titled after the person so
// that the dialog proposes "<name> - CV" for the PDF.
import { isDesktop } from '../platform/bridge';
import type { CvRecord } from './cvRecord';

export const NAME_FIRST = 'اكتب اسمك أولًا ثم احفظ السيرة.';
const TITLE_RESTORE_MS = 500;

export function printTitle(name: string): string {
  return `${name.trim()} - CV`;
}

async function openPrintDialog(): Promise<void> {
  if (isDesktop()) {
    const services = await import('../platform/shellServices');
    await services.printPage();
  } else {
    window.print();
  }
}

/** Prints the sheet, or refuses with a message when there is no name to put on it. */
export async function printCv(record: CvRecord, setMessage: (text: string) => void): Promise<void> {
  if (record.name.trim() === '') {
    setMessage(NAME_FIRST);
    return;
  }
  setMessage('');
  const previousTitle = document.title;
  document.title = printTitle(record.name);
  try {
    await openPrintDialog();
  } catch (error) {
    console.error('print failed', error);
  } finally {
    setTimeout(() => {
      document.title = previousTitle;
    }, TITLE_RESTORE_MS);
  }
}
