// Fixed tables of the intent parser, written against the request normal form.
import { HOUSE_GAME_ID, HOUSE_GAME_NAME_AR, HOUSE_SHELF_ID } from '../data/catalogue';
import type { ToolCall } from '../tools/registry';

/** Whole-request phrases and the call each one stands for. */
export const phraseTable: ReadonlyMap<string, ToolCall> = new Map<string, ToolCall>([
  ['ابي احسب', { tool: 'open_app', args: { id: 'calc' } }],
  ['عطني الحاسبة', { tool: 'open_app', args: { id: 'calc' } }],
  ['ودي العب بلوت', { tool: 'play_game', args: { id: 'baloot' } }],
  ['خلنا نلعب بلوت', { tool: 'play_game', args: { id: 'baloot' } }],
  ['ابي اقرا قران', { tool: 'open_app', args: { id: 'quran' } }],
  ['ودني للمصحف', { tool: 'open_app', args: { id: 'quran' } }],
  ['وين كتبي', { tool: 'open_app', args: { id: HOUSE_SHELF_ID } }],
  ['ابي رف الكتب', { tool: 'open_app', args: { id: HOUSE_SHELF_ID } }],
  ['ورني ملاحظاتي', { tool: 'open_app', args: { id: 'notes' } }],
  ['وين الاعدادات', { tool: 'open_app', args: { id: 'settings' } }],
  ['خل الشاشة غامقة', { tool: 'set_theme', args: { theme: 'dark' } }],
  ['نور الشاشة', { tool: 'set_theme', args: { theme: 'light' } }],
  ['خل المظهر على الجهاز', { tool: 'set_theme', args: { theme: 'auto' } }],
  ['الخط صغير كبره', { tool: 'set_font_size', args: { size: 'large' } }],
  ['الخط كبير صغره', { tool: 'set_font_size', args: { size: 'small' } }],
  ['خلها بالعربي', { tool: 'set_language', args: { language: 'ar' } }],
  ['خلها بالانجليزي', { tool: 'set_language', args: { language: 'en' } }],
  ['وين وصلنا بالكتاب', { tool: 'continue_reading', args: {} }],
  ['وش صاير بالدنيا', { tool: 'news', args: {} }],
  ['سمعني الموجز', { tool: 'live', args: {} }],
]);

/** App names that differ from catalogue titles, mapped to their ids. */
export const appAliases: ReadonlyMap<string, string> = new Map([
  ['الحاسبة', 'calc'],
  ['حاسبة', 'calc'],
  ['البلوت', 'baloot'],
  ['بلوت', 'baloot'],
  ['القران', 'quran'],
  ['الكتب', HOUSE_SHELF_ID],
  ['المتجر', 'store'],
  ['الملاحظات', 'notes'],
  ['الاعدادات', 'settings'],
  [HOUSE_GAME_NAME_AR, HOUSE_GAME_ID],
  [`لعبة ${HOUSE_GAME_NAME_AR}`, HOUSE_GAME_ID],
]);

/** Surah names recognised without a number, tried in this order. */
export const surahNames: readonly (readonly [string, number])[] = [
  ['الفاتحة', 1],
  ['البقرة', 2],
  ['الكهف', 18],
  ['يس', 36],
  ['الملك', 67],
  ['الاخلاص', 112],
];

/** The book opened or searched for when a request names none. */
export const DEFAULT_BOOK_TITLE = 'تورفن';

const HOUR = String.raw`\d+(?::\d+)?`;
const DAY_PART = '(?: (?:العصر|المساء|الصباح|الليل))?';

/** Reminder time phrases; the leftmost match wins, earlier alternatives first. */
export const reminderTimePhrase = new RegExp(
  [
    'بعد ساعتين',
    'بعد ساعة',
    String.raw`بعد \d+ (?:دقيقة|دقائق|ساعات|ساعة)`,
    String.raw`(?:بكرة|غدا)(?: \d+(?:[:٫]\d+)?${DAY_PART})?`,
    `الساعة ${HOUR}${DAY_PART}`,
    `يوم (?:الاحد|الاثنين|الثلاثاء|الاربعاء|الخميس|الجمعة|السبت)(?: ${HOUR}${DAY_PART})?`,
  ].join('|'),
);

const QUESTION_WORD = '(?:ما|ما هو|ماهو|وش|ايش|شو|كم)';
const TODAY_DATE = '(?:تاريخ اليوم|التاريخ اليوم|التاريخ|تاريخ)';

/**
 * Everyday date and time questions, matched against the whole normal form without a
 * closing question mark. Tried after every other rule, so they only take what no rule took.
 */
export const dateTimeQuestions: readonly (readonly [RegExp, 'time' | 'hijri'])[] = [
  // "ما تاريخ اليوم بالهجري", "اليوم بالهجري", "وش التاريخ هجري"
  [
    new RegExp(
      `^(?:${QUESTION_WORD} )?(?:${TODAY_DATE}|اليوم) (?:اليوم )?(?:بالهجري|هجري|الهجري)(?: اليوم)?$`,
    ),
    'hijri',
  ],
  // "وش التاريخ", "ما تاريخ اليوم", "التاريخ بالميلادي": the device's date and time
  [
    new RegExp(`^(?:${QUESTION_WORD} )?${TODAY_DATE}(?: (?:اليوم|بالميلادي|الميلادي|ميلادي))?$`),
    'time',
  ],
  // "كم الساعة الآن", "الساعة كم", "وش الوقت الحين"
  [new RegExp(`^(?:${QUESTION_WORD} )?(?:الساعة|الوقت)(?: (?:الان|الحين|كم|هلا|هلق))?$`), 'time'],
];
