import { countText, nouns } from '../../tools-common/arabicCount';
import type { CalcResult } from './calcResult';
import { solveEquation } from './equations';
import { evaluateExpression } from './evaluator';
import { findGregorianDay, hijriFromGregorian, type HijriReader } from './hijri';
import { DAY_MS, localDateTime } from './localTime';
import {
  INVALID_DATE,
  INVALID_DATE_OR_CONVERSION,
  INVALID_HIJRI_DATE,
  REQUEST_TOO_LONG,
  UNSUPPORTED_CONVERSION,
} from './messages';
import { toLatinDigits } from '../text/normalize';
import { formatNumber, formatRaw } from './numberFormat';
import { matchConversionShape, type ConversionParts } from './conversionShape';
import { CELSIUS_WORDS, FAHRENHEIT_WORDS, UNIT_GROUPS } from './units';

export type { CalcKind, CalcResult } from './calcResult';

// The calculator behind the assistant's "calculate" and "math" tools. Six
// shapes of request are tried in a fixed order; the first that applies answers.

export interface CalculatorOptions {
  /** Hijri calendar to use; the platform's Umm al-Qura calendar by default. */
  hijriOf?: HijriReader;
}

const MAX_REQUEST_LENGTH = 1000;
const CALENDAR_STEP = 'التحويل بالتقويم الهجري المحلي (أم القرى عند توفره)';

const COMMAND_WORD = /^(?:احسب|كم يساوي|كم|حل المعادلة|حل|حول|حوّل)\s*/;
const PERCENTAGE = /^(?:خصم\s*)?(\d+(?:\.\d+)?)\s*[%٪]\s*(من|على)\s*(\d+(?:\.\d+)?)/;
const CALENDAR =
  /^(\d{3,4})[/-](\d{1,2})[/-](\d{1,2})\s*(هجري|ميلادي)\s*(?:إلى|الى)\s*(هجري|ميلادي)$/;
const ISO_DATE = /\d{4}-\d{2}-\d{2}/g;

function prepareRequest(text: string): string {
  return toLatinDigits(text).trim().replace(COMMAND_WORD, '').replace(/[؟?]$/, '').trim();
}

function percentageOrDiscount(match: RegExpExecArray, request: string): CalcResult {
  const rate = Number(match[1]);
  const base = Number(match[3]);
  const part = (base * rate) / 100;
  const partText = formatNumber(part);
  const firstStep = `${formatNumber(base)} × ${formatNumber(rate)} ÷ 100 = ${partText}`;
  if (!request.includes('خصم')) {
    return { kind: 'percentage', value: part, steps: [firstStep], text: partText };
  }
  const value = base * (1 - rate / 100);
  return {
    kind: 'discount',
    value,
    steps: [firstStep, `${formatRaw(base)} − ${partText}`],
    text: formatNumber(value),
  };
}

function localDayText(day: Date): string {
  return `${day.getFullYear()}/${day.getMonth() + 1}/${day.getDate()}`;
}

function calendarConversion(match: RegExpExecArray, hijriOf: HijriReader): CalcResult {
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  const source = match[4];
  const target = match[5];
  const lastDay = source === 'هجري' ? 30 : 31;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > lastDay || source === target) {
    throw new Error(INVALID_DATE_OR_CONVERSION);
  }
  let text: string;
  if (source === 'ميلادي') {
    const noon = localDateTime(year, month - 1, day, 12);
    if (year < 100 || noon.getMonth() !== month - 1 || noon.getDate() !== day) {
      throw new Error(INVALID_DATE);
    }
    const hijri = hijriOf(noon);
    text = `${hijri.hy}/${hijri.hm}/${hijri.hd} هجري`;
  } else {
    const found = findGregorianDay(year, month, day, hijriOf);
    if (!found) throw new Error(INVALID_HIJRI_DATE);
    text = `${localDayText(found)} ميلادي`;
  }
  return { kind: 'calendar', steps: [CALENDAR_STEP], text };
}

function readLocalMidnight(dateText: string): Date {
  const [year = NaN, month = NaN, day = NaN] = dateText.split('-').map(Number);
  const midnight = localDateTime(year, month - 1, day);
  if (
    midnight.getFullYear() !== year ||
    midnight.getMonth() !== month - 1 ||
    midnight.getDate() !== day
  ) {
    throw new Error(INVALID_DATE);
  }
  return midnight;
}

function ageOrDays(text: string, dateTexts: string[], now: Date): CalcResult {
  const dates = dateTexts.map(readLocalMidnight);
  const start = dates[0] as Date;
  const end = dates[1] ?? now;
  if (text.includes('عمر') || text.includes('مواليد')) {
    const birthdayNotReached =
      end.getMonth() < start.getMonth() ||
      (end.getMonth() === start.getMonth() && end.getDate() < start.getDate());
    const age = end.getFullYear() - start.getFullYear() - (birthdayNotReached ? 1 : 0);
    return {
      kind: 'age',
      value: age,
      steps: [],
      text: countText(age, nouns.year, formatNumber(age)),
    };
  }
  // Rounding lets a 23- or 25-hour day across a clock change count as one.
  const days = Math.round(Math.abs(end.getTime() - start.getTime()) / DAY_MS);
  return {
    kind: 'date',
    value: days,
    steps: [],
    text: countText(days, nouns.day, formatNumber(days)),
  };
}

function cleanUnit(unit: string): string {
  return unit
    .trim()
    .replace(/^(?:درجة|درجات)\s*/, '')
    .replace(/°/g, '');
}

function unitConversion(parts: ConversionParts): CalcResult {
  const amount = Number(parts.amount);
  const from = cleanUnit(parts.from);
  const to = cleanUnit(parts.to);
  for (const group of UNIT_GROUPS) {
    const fromFactor = Object.hasOwn(group, from) ? group[from] : undefined;
    const toFactor = Object.hasOwn(group, to) ? group[to] : undefined;
    if (fromFactor !== undefined && toFactor !== undefined) {
      const value = (amount * fromFactor) / toFactor;
      return { kind: 'conversion', value, steps: [], text: `${formatNumber(value)} ${to}` };
    }
  }
  let value: number | undefined;
  if (CELSIUS_WORDS.includes(from) && FAHRENHEIT_WORDS.includes(to)) {
    value = (amount * 9) / 5 + 32;
  } else if (FAHRENHEIT_WORDS.includes(from) && CELSIUS_WORDS.includes(to)) {
    value = ((amount - 32) * 5) / 9;
  }
  if (value === undefined) throw new Error(UNSUPPORTED_CONVERSION);
  return { kind: 'conversion', value, steps: [], text: formatNumber(value) };
}

function arithmetic(prepared: string): CalcResult {
  const expression = prepared
    .replace(/الجذر التربيعي (?:لـ?|ل)?\s*/g, '√')
    .replace(/جذر\s*/g, '√')
    .replace(/\s*(?:أس|اس)\s*/g, '^');
  const value = evaluateExpression(expression);
  return { kind: 'arithmetic', value, steps: [], text: formatNumber(value) };
}

export function runCalculator(
  request: string,
  now: Date = new Date(),
  options: CalculatorOptions = {},
): CalcResult {
  if (request.length > MAX_REQUEST_LENGTH) throw new Error(REQUEST_TOO_LONG);
  const prepared = prepareRequest(request);

  const percentage = PERCENTAGE.exec(prepared);
  if (percentage) return percentageOrDiscount(percentage, request);

  if (prepared.includes('=')) return solveEquation(prepared);

  const calendar = CALENDAR.exec(prepared);
  if (calendar) return calendarConversion(calendar, options.hijriOf ?? hijriFromGregorian);

  const dateTexts = prepared.match(ISO_DATE);
  if (dateTexts && ['عمر', 'فرق', 'بين', 'مواليد'].some((word) => prepared.includes(word))) {
    return ageOrDays(prepared, dateTexts, now);
  }

  const conversion = matchConversionShape(prepared);
  if (conversion) return unitConversion(conversion);

  return arithmetic(prepared);
}
