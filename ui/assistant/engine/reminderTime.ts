import { DAY_MS, localDateTime } from './localTime';
import { toLatinDigits } from '../text/normalize';

// Reads the due moment of a reminder from phrases such as "بعد ساعتين",
// "بكرة 5 العصر" or "يوم الجمعة". Local times use the machine's time zone.

export interface ReminderTime {
  /** ISO 8601 in UTC, e.g. "2025-01-15T12:00:00.000Z". */
  dueAt: string;
  /** The piece of text that fixed the time. */
  label: string;
}

const MINUTE_MS = 60_000;
const HOUR_MS = 3_600_000;

/** Sunday first, so a name's index is its `Date.getDay()` number. */
export const WEEKDAY_NAMES = [
  'الاحد',
  'الاثنين',
  'الثلاثاء',
  'الاربعاء',
  'الخميس',
  'الجمعة',
  'السبت',
] as const;

const RELATIVE =
  /بعد\s*(?:(\d+(?:\.\d+)?)\s*)?(دقيق(?:ة|ه|تين)|دقائق|ساع(?:ة|ه|تين)|ساعات|يومين|يوم|ايام)/;
const TOMORROW = /بكر[ةه]|غدا/;
const CLOCK =
  /(?:الساع[ةه]\s*|(?:بكر[ةه]|غدا)\s*|(?:الاحد|الاثنين|الثلاثاء|الاربعاء|الخميس|الجمعة|السبت)\s*)(\d{1,2})(?::(\d{2}))?/;
const AFTERNOON_WORDS = ['العصر', 'المساء', 'مساء', 'الليل', 'المغرب', 'الظهر'];
const MORNING_WORDS = ['صباح', 'الفجر'];

function unitOf(word: string): number {
  if (word.startsWith('دقي') || word === 'دقائق') return MINUTE_MS;
  if (word.startsWith('ساع')) return HOUR_MS;
  return DAY_MS;
}

function toResult(due: Date, label: string): ReminderTime | null {
  // A far-off count can leave the representable date range; that names no
  // usable time rather than being an error.
  if (Number.isNaN(due.getTime())) return null;
  return { dueAt: due.toISOString(), label };
}

export function parseReminderTime(text: string, now: Date = new Date()): ReminderTime | null {
  const prepared = toLatinDigits(text).replace(/[أإآ]/g, 'ا');

  const relative = RELATIVE.exec(prepared);
  if (relative) {
    const [label, written, word = ''] = relative;
    const count =
      written !== undefined ? Number(written) : word.includes('تين') || word === 'يومين' ? 2 : 1;
    return toResult(new Date(now.getTime() + count * unitOf(word)), label);
  }

  const weekday = WEEKDAY_NAMES.findIndex((name) => prepared.includes(name));
  const tomorrow = TOMORROW.test(prepared);
  const clock = CLOCK.exec(prepared);
  if (weekday < 0 && !tomorrow && !clock) return null;

  let daysAhead = tomorrow ? 1 : 0;
  if (weekday >= 0) {
    const dueDay = localDateTime(now.getFullYear(), now.getMonth(), now.getDate() + daysAhead);
    daysAhead += (weekday - dueDay.getDay() + 7) % 7 || 7;
  }

  let hour = clock ? Number(clock[1]) : 9;
  const minute = clock?.[2] !== undefined ? Number(clock[2]) : 0;
  if (hour > 23 || minute > 59) return null;
  if (hour < 12 && AFTERNOON_WORDS.some((w) => prepared.includes(w))) hour += 12;
  if (hour === 12 && MORNING_WORDS.some((w) => prepared.includes(w))) hour = 0;

  // Local calendar-day steps keep the wall-clock time across a clock change.
  const at = (extraDays: number) =>
    localDateTime(now.getFullYear(), now.getMonth(), now.getDate() + extraDays, hour, minute);
  let due = at(daysAhead);
  if (due.getTime() <= now.getTime() && !tomorrow && weekday < 0) due = at(daysAhead + 1);

  return toResult(due, clock ? clock[0] : prepared);
}
