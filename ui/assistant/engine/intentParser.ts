// Rule-based intent parser: turns one short request into one checked tool call,
// or nothing. Rules are tried in order and the first that applies decides.
import { findByTitle } from '../data/catalogue';
import { validateToolCall, type ToolCall, type ValidatedCall } from '../tools/registry';
import { trimWhiteSpace } from '../tools/validation';
import {
  DEFAULT_BOOK_TITLE,
  appAliases,
  dateTimeQuestions,
  phraseTable,
  reminderTimePhrase,
  surahNames,
} from './intentTables';
import { normalizeRequest } from '../text/normalize';

const MAX_REQUEST_LENGTH = 1000;

interface Request {
  /** The text as received (trimmed): the user's own writing travels into arguments. */
  readonly received: string;
  /** The request normal form that every test is made on. */
  readonly normal: string;
}

interface RuleOutcome {
  readonly call: ToolCall;
  /** When the call does not validate, answer nothing instead of raising. */
  readonly quietOnFailure?: boolean;
}

type Rule = (request: Request) => RuleOutcome | undefined;

const call = (tool: string, args: Record<string, unknown> = {}): RuleOutcome => ({
  call: { tool, args },
});

const strip = (text: string, prefix: RegExp): string => text.replace(prefix, '');

/** Rule that fires when `pattern` matches the normal form and takes no arguments. */
const fixed =
  (pattern: RegExp, tool: string, args: Record<string, unknown> = {}): Rule =>
  ({ normal }) =>
    pattern.test(normal) ? call(tool, args) : undefined;

function reminderCall({ received, normal }: Request): RuleOutcome | undefined {
  if (!/^(ذكرني|ذكرني)\s/.test(normal)) return undefined;
  const text = strip(received, /^ذكرني\s*/);
  const when = reminderTimePhrase.exec(normal)?.[0];
  return call('add_reminder', when === undefined ? { text } : { text, when });
}

function bookSearch({ received, normal }: Request): RuleOutcome | undefined {
  if (!/ابحث.*(?:الكتب|كتاب)|دور.*(?:الكتب|كتاب)/.test(normal)) return undefined;
  const q = strip(received, /^(ابحث|دور)\s*(في|عن)?\s*(الكتب|كتاب)?\s*(عن)?\s*/);
  return call('search_books', { q: trimWhiteSpace(q) === '' ? DEFAULT_BOOK_TITLE : q });
}

function pdfStudio({ normal }: Request): RuleOutcome | undefined {
  if (!/pdf|بي دي اف|دمج ملفات|ضغط ملفات|تقسيم ملفات|تحويل صور/i.test(normal)) return undefined;
  const action = normal.includes('دمج')
    ? 'merge'
    : normal.includes('تقسيم')
      ? 'split'
      : normal.includes('ضغط')
        ? 'compress'
        : normal.includes('صور')
          ? 'images'
          : undefined;
  return call('pdf', action === undefined ? {} : { action });
}

function localMath({ normal }: Request): RuleOutcome | undefined {
  if (!/^(حل|حول|حوّل|خصم|جذر|عمري|فرق التاريخين)\s/.test(normal)) return undefined;
  if (['لغة', 'عربي', 'انجليزي'].some((word) => normal.includes(word))) return undefined;
  return call('math', { expr: normal });
}

const EQUATION = /^[0-9xس(][0-9xس\s+−*/×÷.^()=-]*=[0-9xس\s+−*/×÷.^()=-]+$/;

function calculation({ normal }: Request): RuleOutcome | undefined {
  if (!/^(احسب|حساب)\s/.test(normal) && !/^كم\s+(?:[0-9(√]|جذر\s+[0-9])/.test(normal)) {
    return undefined;
  }
  const expr = strip(normal, /^(احسب|كم|حساب)\s+/).replace(/[؟?]$/, '');
  return call('calculate', { expr });
}

function linkWithVerb({ received, normal }: Request): RuleOutcome | undefined {
  if (!/^(افتح الرابط|افتح رابط)\s/.test(normal)) return undefined;
  const url = received.split(/\s+/).slice(2).join(' ');
  return { call: { tool: 'open_url', args: { url } }, quietOnFailure: true };
}

function noteOrBareReminder({ received, normal }: Request): RuleOutcome | undefined {
  if (!/^(اضف ملاحظة|اكتب ملاحظة|سجل ملاحظة|ذكرني)/.test(normal)) return undefined;
  const text = strip(received, /^(أضف ملاحظة|اضف ملاحظة|اكتب ملاحظة|سجل ملاحظة|ذكرني)\s*/);
  return call(normal.startsWith('ذكرني') ? 'reminder' : 'add_note', { text });
}

function weather({ normal }: Request): RuleOutcome | undefined {
  if (!/طقس|وش الجو|كيف الجو|درجة الحرارة/.test(normal)) return undefined;
  const afterPhrase = strip(normal, /^.*?(?:الطقس|طقس|وش الجو|كيف الجو|درجة الحرارة)\s*/);
  const city = trimWhiteSpace(strip(afterPhrase, /^(في |ب|بال)/));
  return call('weather', city === '' ? {} : { city });
}

function news({ normal }: Request): RuleOutcome | undefined {
  const start = normal.indexOf('اخبار');
  if (start < 0) return undefined;
  const from = start + 'اخبار'.length;
  const next = normal.indexOf('اخبار', from);
  const topic = trimWhiteSpace(normal.slice(from, next < 0 ? undefined : next));
  return call('news', topic === '' ? {} : { topic });
}

function surah({ normal }: Request): RuleOutcome | undefined {
  if (!normal.includes('سورة')) return undefined;
  const numbered = /سورة\s+(\d+)(?:\s+(?:اية|الايه|الاية)\s+(\d+))?/.exec(normal);
  if (numbered) {
    const ayah = numbered[2] === undefined ? 1 : Number(numbered[2]);
    return {
      call: { tool: 'quran', args: { surah: Number(numbered[1]), ayah } },
      quietOnFailure: true,
    };
  }
  const named = surahNames.find(([name]) => normal.includes(name));
  if (!named) return undefined;
  const ayahMatch = /(?:اية|الاية)\s+(\d+)/.exec(normal);
  const ayah = ayahMatch?.[1] === undefined ? 1 : Number(ayahMatch[1]);
  return call('quran', { surah: named[1], ayah });
}

function book({ received, normal }: Request): RuleOutcome | undefined {
  if (!/افتح.*كتاب/.test(normal)) return undefined;
  const title = strip(received, /^.*?كتاب\s*/);
  return call('open_book', { title: trimWhiteSpace(title) === '' ? DEFAULT_BOOK_TITLE : title });
}

function appByName({ normal }: Request): RuleOutcome | undefined {
  const name = strip(normal, /^(افتح|شغل|ودني|وديني|خذني|العب)\s+(لـ?|الى\s+)?/);
  // Settings open even after "العب": they are never a game to play.
  if (name === 'الاعدادات') return call('open_app', { id: 'settings' });
  const id = appAliases.get(name) ?? findByTitle(name)?.id;
  if (id === undefined) return undefined;
  return call(normal.startsWith('العب') ? 'play_game' : 'open_app', { id });
}

function dateTimeQuestion({ normal }: Request): RuleOutcome | undefined {
  const question = normal.replace(/\s*[؟?]+$/, '');
  const found = dateTimeQuestions.find(([pattern]) => pattern.test(question));
  return found ? call(found[1]) : undefined;
}

const rules: readonly Rule[] = [
  // 1–8: memory, notes and reminders lists
  ({ received, normal }) =>
    /^(تذكر ان|تذكر|احفظ عني)\s/.test(normal)
      ? call('remember', { text: strip(received, /^(تذكّر أن|تذكر أن|تذكر ان|تذكر|احفظ عني)\s*/) })
      : undefined,
  ({ received, normal }) =>
    /^(مدينتي|اسمي)\s/.test(normal) ? call('remember', { text: received }) : undefined,
  fixed(/وش تذكر عني|ماذا تتذكر عني|اعرض الذاكرة/, 'list_memory'),
  fixed(/^(امسح الذاكرة|احذف الذاكرة)$/, 'clear_memory'),
  ({ received, normal }) =>
    /^(انس|انسى)\s/.test(normal) ? call('forget', { text: strip(received, /^\S+\s+/) }) : undefined,
  ({ normal }) =>
    /^(احذف ملاحظة|احذف تذكير)\s/.test(normal)
      ? call(normal.includes('ملاحظة') ? 'delete_note' : 'delete_reminder', {
          id: normal.split(/\s+/).slice(2).join(' '),
        })
      : undefined,
  fixed(/^(اعرض ملاحظاتي|قائمة الملاحظات|وش ملاحظاتي)$/, 'list_notes'),
  fixed(/^(اعرض تذكيراتي|قائمة التذكيرات|وش تذكيراتي)$/, 'list_reminders'),
  // 9–17: reminders with a time, books, tools, dates and local maths
  reminderCall,
  bookSearch,
  pdfStudio,
  fixed(/السيرة الذاتية|سيرتي|سيره ذاتيه/, 'cv'),
  ({ received, normal }) =>
    /سعر الصرف|اسعار الصرف|تحويل عملات/.test(normal)
      ? call('exchange', { q: received })
      : undefined,
  fixed(/^(كم الساعة|وش الوقت|الوقت الان)$/, 'time'),
  fixed(/التاريخ الهجري|كم التاريخ/, 'hijri'),
  fixed(/مواقيت الصلاة|وقت الصلاة/, 'prayer'),
  localMath,
  // 18: colloquial whole phrases
  ({ normal }) => {
    const phrase = phraseTable.get(normal);
    return phrase === undefined ? undefined : { call: phrase };
  },
  // 19–25: equations, arithmetic, links, notes, questions, search
  ({ normal }) => (EQUATION.test(normal) ? call('math', { expr: normal }) : undefined),
  calculation,
  ({ received, normal }) =>
    normal.startsWith('https://') ? call('open_url', { url: received }) : undefined,
  linkWithVerb,
  noteOrBareReminder,
  ({ received, normal }) =>
    /^(اسال قرمو|اسال قرمو عن)/.test(normal)
      ? call('ask_qurmo', { q: strip(received, /^[اأإ]س[اأ]ل قرمو\s*(عن)?\s*/) })
      : undefined,
  ({ received, normal }) =>
    /^(ابحث|دور|بحث)\s/.test(normal)
      ? call('search', { q: strip(received, /^(ابحث|دور|بحث)\s*(عن)?\s*/) })
      : undefined,
  // 26–33: appearance, language, font size, reading
  fixed(/الوضع الليلي|الوضع الداكن|خليها داكن|مظهر داكن/, 'set_theme', { theme: 'dark' }),
  fixed(/الوضع الفاتح|مظهر فاتح/, 'set_theme', { theme: 'light' }),
  fixed(/الوضع التلقائي/, 'set_theme', { theme: 'auto' }),
  fixed(/لغة.*انجليزي|حول.*انجليزي/, 'set_language', { language: 'en' }),
  fixed(/لغة.*عربي|حول.*عربي/, 'set_language', { language: 'ar' }),
  fixed(/كبر الخط|خط كبير/, 'set_font_size', { size: 'large' }),
  fixed(/صغر الخط|خط صغير/, 'set_font_size', { size: 'small' }),
  fixed(/كمل.*(كتاب|قراء)|تابع.*(كتاب|قراء)/, 'continue_reading'),
  // 34–39: weather, live, news, quran, books, apps by name
  weather,
  fixed(/بث|المباشر/, 'live'),
  news,
  surah,
  book,
  appByName,
  // Last: everyday date and time questions that no rule above took.
  dateTimeQuestion,
];

/**
 * One checked tool call for the request, or null when no rule takes it.
 * Raises the registry's ValidationError when a rule's call breaks its
 * argument rule (callers treat that like null).
 */
export function parseIntent(text: string): ValidatedCall | null {
  const received = trimWhiteSpace(text);
  if (received === '' || text.length > MAX_REQUEST_LENGTH) return null;
  const request: Request = { received, normal: normalizeRequest(received) };
  for (const rule of rules) {
    const outcome = rule(request);
    if (outcome === undefined) continue;
    if (!outcome.quietOnFailure) return validateToolCall(outcome.call);
    try {
      return validateToolCall(outcome.call);
    } catch {
      return null;
    }
  }
  return null;
}
