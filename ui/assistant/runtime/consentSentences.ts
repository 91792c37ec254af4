// What the consent dialog says before a tool changes something: one Arabic sentence per
// tool that asks, read from the call. The call itself goes under it as a detail.
import { localMidnight } from '../engine/localTime';
import { parseReminderTime } from '../engine/reminderTime';
import type { ValidatedCall } from '../tools/registry';

type Args = Record<string, unknown>;

const text = (args: Args, field: string): string => {
  const value = args[field];
  return typeof value === 'string' ? value : '';
};

const themeNames: Record<string, string> = { dark: 'داكن', light: 'فاتح', auto: 'تلقائي' };
const languageNames: Record<string, string> = { ar: 'العربية', en: 'الإنجليزية' };
const sizeNames: Record<string, string> = {
  small: 'صغير',
  normal: 'عادي',
  large: 'كبير',
  largest: 'الأكبر',
};

const clock = (at: Date) =>
  `${String(at.getHours()).padStart(2, '0')}:${String(at.getMinutes()).padStart(2, '0')}`;

const dayFormat = new Intl.DateTimeFormat('ar-u-nu-latn', {
  weekday: 'long',
  day: 'numeric',
  month: 'long',
});

/** When a reminder fires, as the user reads it: "بعد دقيقة، الساعة 11:05", "غدًا، الساعة 17:00". */
export function reminderMoment(due: Date, now: Date, phrase?: string): string {
  const days = Math.round(
    (localMidnight(due).getTime() - localMidnight(now).getTime()) / 86_400_000,
  );
  const day = days === 0 ? '' : days === 1 ? 'غدًا، ' : `${dayFormat.format(due)}، `;
  const lead = phrase?.startsWith('بعد') ? `${phrase}، ` : '';
  return `${lead}${day}الساعة ${clock(due)}`;
}

/** The reminder's due moment as a phrase, or undefined when the request names no time. */
export function reminderWhen(args: Args, now: Date = new Date()): string | undefined {
  const found = parseReminderTime(text(args, 'when') || text(args, 'text'), now);
  return found ? reminderMoment(new Date(found.dueAt), now, found.label) : undefined;
}

const sentences: Readonly<Record<string, (args: Args) => string>> = {
  set_theme: (args) => `تغيير المظهر إلى ${themeNames[text(args, 'theme')] ?? text(args, 'theme')}`,
  set_language: (args) =>
    `تغيير اللغة إلى ${languageNames[text(args, 'language')] ?? text(args, 'language')}`,
  set_font_size: (args) =>
    `تغيير حجم الخط إلى ${sizeNames[text(args, 'size')] ?? text(args, 'size')}`,
  reminder: (args) => `إضافة مهمة إلى قائمة التذكيرات دون تنبيه: "${text(args, 'text')}"`,
  add_reminder: (args) =>
    `إضافة تذكير: "${text(args, 'text')}" — ${reminderWhen(args) ?? 'دون موعد للتنبيه'}`,
  remember: (args) => `حفظ في ذاكرة قرمو: "${text(args, 'text')}"`,
  forget: (args) => `نسيان كل ما في الذاكرة ويحتوي: "${text(args, 'text')}"`,
  clear_memory: () => 'مسح كل ما في ذاكرة قرمو',
  set_setting: () => 'تغيير إعداد محلي',
};

/** The sentence for a call that needs consent; a tool without its own says so plainly. */
export function consentSentence(call: ValidatedCall): string {
  const sentence = sentences[call.tool];
  return sentence ? sentence(call.args as Args) : 'تنفيذ إجراء يغيّر بياناتك المحلية';
}

/** The call as the dialog's detail: compact JSON, Arabic written as is. */
export function consentDetail(call: ValidatedCall): string {
  return JSON.stringify({ tool: call.tool, args: call.args });
}

/** Opening a link: the sentence names the site, the detail holds the whole address. */
export function linkSentence(address: string): string {
  let host = address;
  try {
    host = new URL(address).host;
  } catch {
    // An address that does not parse is shown whole.
  }
  return `فتح الرابط في المتصفح: ${host}`;
}
