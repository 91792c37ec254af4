// PDFs encrypted by their owner (an empty opening password, restrictions set) open and show,
// but the writer cannot decrypt their streams: copied as they are, their pages came out blank.
// Until it can, such a file is named when it is added and refused at export.
import type { PdfSource } from './types';

export const encryptedNotice = (name: string) =>
  `الملف ${name} مشفّر بقيود من صاحبه: تظهر صفحاته هنا، لكن لا يمكن حفظها في ملف جديد بعد.`;

export const encryptedRefusal = (name: string) =>
  `تعذّر إنشاء الملف: الملف ${name} مشفّر بقيود من صاحبه ولا يمكن حفظ صفحاته بعد. احذف صفحاته من القائمة ثم أعد المحاولة.`;

/** The first encrypted source that these pages come from, in list order. */
export function encryptedSourceOf(
  pages: readonly { source: string }[],
  sources: ReadonlyMap<string, PdfSource>,
): PdfSource | undefined {
  for (const page of pages) {
    const source = sources.get(page.source);
    if (source?.encrypted) return source;
  }
  return undefined;
}
