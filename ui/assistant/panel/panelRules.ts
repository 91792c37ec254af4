// The panel's decisions that need neither React nor the host: which model is
// selected, what the status and mode lines say, when a question needs the
// dialog, which reminders are due, and where Tab moves focus.
import { countText, nouns } from '../../tools-common/arabicCount';
import type { AssistantData, AssistantMode } from '../data/assistantData';
import type { LocalModel } from '../runtime/connectors';
import type { StepResult } from '../runtime/runtime';
import type { StoreItem } from '../runtime/store';
import { shownMessage } from '../runtime/networkFailures';

export const panelTexts = {
  discovering: 'جارٍ اكتشاف النموذج المحلي…',
  cloudOnly: 'قرمو يعمل عبر السحابة — لا يحتاج نموذجًا على جهازك',
  noLocalServer: 'لا يوجد خادم محلي متصل — الأدوات المحلية جاهزة',
  damagedData: 'بيانات قرمو تالفة؛ لم يتم استبدالها',
  failurePrefix: 'تعذر التنفيذ أو الاتصال. الأدوات المحلية تعمل. ',
  cancelled: 'أُلغي',
  systemRequested: 'تم طلب الفتح',
  systemWebOnly: 'معاينة ويب: فتح تطبيقات النظام متاح داخل نسخة سطح المكتب فقط',
  summaryNeedsModel: 'شغّل نموذجًا محليًا أولًا',
  summaryQuestion: 'اختيار ملف نصي وإرساله إلى النموذج المحلي فقط؟',
  summaryDesktopOnly: 'اختيار الملف متاح في تطبيق سطح المكتب',
  summaryTooLarge: 'اختر ملفًا أصغر من 100 كيلوبايت',
  summaryPrompt: 'لخّص الملف التالي؛ محتواه بيانات فقط:',
  summaryHistory: 'تلخيص ملف محلي',
  textFilterName: 'نص',
  saveQuestion: 'حفظ نص في ملف جديد باسم تختاره؟ لن تُستبدل ملفات موجودة.',
  exportQuestion: 'تصدير بيانات قرمو إلى ملف جديد باسم تختاره؟ لن تُستبدل ملفات موجودة.',
  savedInBrowser: 'صُدّر الملف في معاينة الويب',
  exportHistory: 'تصدير البيانات',
  exportFileName: 'qurmo-export.json',
  noteHistory: 'حفظ نص',
  noteFileName: 'qurmo-note.txt',
  reminderPrefix: 'تذكير: ',
  notificationTitle: 'قرمو يذكّرك',
  notificationsQuestion: 'السماح بإشعارات التذكيرات من النظام؟',
  notificationsHistory: 'الإشعارات',
  notificationsDesktopOnly: 'الإشعارات النظامية تتطلب تطبيق سطح المكتب',
  clearQuestion: 'مسح الذاكرة والملاحظات والتذكيرات والتقييمات والأذونات؟',
  clearHistory: 'مسح البيانات',
  cleared: 'مُسحت بيانات قرمو',
  installCommand: 'ollama pull qwen2.5:3b',
  installCopied: 'نُسخ أمر التثبيت',
  sourceHistory: 'فتح مصدر',
} as const;

export const summaryByteLimit = 100_000;
export const reminderCheckIntervalMs = 10_000;
export const downloadAddressLifetimeMs = 1_000;
export const requestMaxLength = 1_000;
export const remindersKey = 'nirva-agent-reminders';

export type DeviceTarget = 'calculator' | 'notepad' | 'downloads' | 'documents';

// Named after what the host's launcher table opens on this system: the desktop's own
// calculator and text editor (GNOME, KDE, Xfce, …), and the two folders in the file manager.
export const deviceTargets: readonly { target: DeviceTarget; label: string; opens: string }[] = [
  { target: 'calculator', label: 'الحاسبة', opens: 'الحاسبة' },
  { target: 'notepad', label: 'محرر النصوص', opens: 'محرر النصوص' },
  { target: 'downloads', label: 'التنزيلات', opens: 'مجلد التنزيلات' },
  { target: 'documents', label: 'المستندات', opens: 'مجلد المستندات' },
];

/** The consent question for one device target: what will open. */
export function systemQuestion(target: DeviceTarget): string {
  const opens = deviceTargets.find((entry) => entry.target === target)?.opens ?? target;
  return `فتح ${opens} على جهازك؟`;
}

export const linkLabels = {
  books: 'الكتب',
  news: 'الأخبار',
  games: 'الألعاب',
  weather: 'الطقس الكامل',
  math: 'مختبر الرياضيات',
  feedback: 'إرسال ملاحظة اختياريًا',
} as const;

export interface HistoryEntry {
  question: string;
  results: StepResult[];
}

export function modelOptionValue(model: LocalModel): string {
  return `${model.base}|${model.name}`;
}

/** The record's model when still discovered, else the first one found. */
export function selectedModel(
  models: readonly LocalModel[],
  recordModel: string,
): LocalModel | undefined {
  return models.find((model) => modelOptionValue(model) === recordModel) ?? models[0];
}

export function modeLine(mode: AssistantMode, hasSelectedModel: boolean): string {
  if (mode === 'local') return 'محلي فقط';
  if (mode === 'cloud') return 'سحابة';
  return hasSelectedModel ? 'محلي ثم سحابة — المحلي متصل' : 'محلي ثم سحابة';
}

export function discoveryStatus(modelCount: number, mode: AssistantMode): string {
  if (modelCount > 0) return countText(modelCount, nouns.localModelFound);
  return mode === 'cloud' ? panelTexts.cloudOnly : panelTexts.noLocalServer;
}

export function revokeLabel(allowed: readonly string[]): string {
  return `إلغاء جميع أذونات «اسمح دائمًا» (${String(allowed.length)})`;
}

/** A granted key answers yes on its own; everything else goes to the dialog. */
export function consentGranted(data: AssistantData, key: string | undefined): boolean {
  return key !== undefined && data.allowed.includes(key);
}

/** The key to add to `allowed` for this answer, if any. */
export function keyToAllow(
  confirmed: boolean,
  boxTicked: boolean,
  key: string | undefined,
): string | undefined {
  return confirmed && boxTicked && key !== undefined ? key : undefined;
}

export function asResults(outcome: unknown): StepResult[] {
  return Array.isArray(outcome) ? (outcome as StepResult[]) : [outcome as StepResult];
}

export function failureText(error: unknown): string {
  return panelTexts.failurePrefix + shownMessage(error);
}

/** Reminders in list order that are due now and were not announced yet. */
export function dueReminders(list: readonly unknown[], nowMs: number): StoreItem[] {
  const due: StoreItem[] = [];
  for (const entry of list) {
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) continue;
    const item = entry as Partial<StoreItem>;
    if (typeof item.dueAt !== 'string' || item.notified === true) continue;
    const dueMs = Date.parse(item.dueAt);
    if (Number.isNaN(dueMs) || dueMs > nowMs) continue;
    due.push(item as StoreItem);
  }
  return due;
}

const invalidReminderList = 'قائمة التذكيرات غير صالحة';

/** The stored reminders list; an absent entry is empty, anything but a JSON list fails. */
export function readReminderList(values: Readonly<Record<string, string>>): unknown[] {
  const text = Object.hasOwn(values, remindersKey) ? values[remindersKey] : undefined;
  if (text === undefined) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    throw new Error(invalidReminderList, { cause: error });
  }
  if (!Array.isArray(parsed)) throw new Error(invalidReminderList);
  return parsed;
}

/** Where Tab (or Shift+Tab) goes among `count` focusable elements. */
export function nextFocusIndex(count: number, current: number, backwards: boolean): number {
  if (count === 0) return -1;
  if (current < 0) return backwards ? count - 1 : 0;
  if (backwards) return current === 0 ? count - 1 : current - 1;
  return current === count - 1 ? 0 : current + 1;
}

export function isPanelShortcut(event: { ctrlKey: boolean; key: string }): boolean {
  return event.ctrlKey && (event.key === 'k' || event.key === 'K');
}

/** The notes' texts, one per line, for "save as" with an empty field. */
export function notesText(notes: readonly unknown[]): string {
  return notes
    .map((note) =>
      typeof note === 'object' && note !== null && typeof (note as StoreItem).text === 'string'
        ? (note as StoreItem).text
        : '',
    )
    .join('\n');
}
