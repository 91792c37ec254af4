// How a chosen file is taken, and what an image's bytes really are.
import { isolate } from '../../tools-common/isolate';

export type IntakeKind = 'pdf' | 'image' | 'refused';

const ACCEPTED_IMAGE_TYPE = /^image\/(png|jpe?g)$/;

export function intakeKind(name: string, type: string): IntakeKind {
  if (type === 'application/pdf' || name.toLowerCase().endsWith('.pdf')) return 'pdf';
  if (ACCEPTED_IMAGE_TYPE.test(type)) return 'image';
  return 'refused';
}

export const notPdfOrImageMessage = (name: string) =>
  `الملف ${isolate(name)} ليس PDF ولا صورة JPG/PNG.`;
export const unreadableMessage = (name: string) =>
  `تعذّرت قراءة ${isolate(name)}. قد يكون محميًا بكلمة مرور أو تالفًا.`;
export const PICKER_FAILED_MESSAGE = 'تعذّر فتح الملفات المختارة.';
export const EXPORT_FAILED_MESSAGE =
  'تعذّر إنشاء الملف. إن كان أحد الملفات محميًا بكلمة مرور فافتح حمايته أولًا ثم أعد المحاولة.';
/** The writer failed on a source, or was stopped on it after running far too long. */
export function writerStoppedMessage(reason: 'failed' | 'stalled', name?: string): string {
  if (name === undefined)
    return reason === 'failed'
      ? EXPORT_FAILED_MESSAGE
      : 'تعذّر إنشاء الملف: طالت كتابته أكثر مما ينبغي فأُوقفت. أعد المحاولة.';
  const what =
    reason === 'failed'
      ? `تعذّرت كتابة صفحات ${isolate(name)}، فقد يكون تالفًا`
      : `طالت كتابة صفحات ${isolate(name)} أكثر مما ينبغي فأُوقفت`;
  return `تعذّر إنشاء الملف: ${what}. احذف صفحاته من القائمة ثم أعد المحاولة.`;
}
export const SAVE_FAILED_MESSAGE = 'تعذّر حفظ الملف في المكان المختار. جرّب مجلدًا آخر.';
export const readingStatus = (name: string) => `جارٍ قراءة ${isolate(name)}…`;
export const EXPORTING_STATUS = 'جارٍ تجهيز الملف…';

/**
 * The image format that the bytes carry, whatever the file's name or reported type says:
 * a JPEG saved under a ".png" name still shows, so it must also embed as a JPEG.
 */
export function sniffImageFormat(bytes: Uint8Array): 'png' | 'jpeg' | undefined {
  if (
    bytes.length >= 8 &&
    bytes[0] === 0x89 &&
    bytes[1] === 0x50 &&
    bytes[2] === 0x4e &&
    bytes[3] === 0x47 &&
    bytes[4] === 0x0d &&
    bytes[5] === 0x0a &&
    bytes[6] === 0x1a &&
    bytes[7] === 0x0a
  )
    return 'png';
  if (bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff)
    return 'jpeg';
  return undefined;
}
