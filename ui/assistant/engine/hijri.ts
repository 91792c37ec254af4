import { DAY_MS, localDateTime, localMidnight } from './localTime';

// Hijri dates: the arithmetic (tabular) calendar, the Umm al-Qura calendar of
// the platform's locale services, and the searches from Hijri to Gregorian.

export interface HijriDate {
  hy: number;
  hm: number;
  hd: number;
}

/** Reads the Hijri date of an instant's local day. */
export type HijriReader = (instant: Date) => HijriDate;

const HALF_DAY_MS = 43_200_000;

export function hijriFromGregorianTabular(instant: Date): HijriDate {
  const d = instant.getDate();
  let m = instant.getMonth() + 1;
  let y = instant.getFullYear();
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  const a = Math.floor(y / 100);
  const b = 2 - a + Math.floor(a / 4);
  const n =
    Math.floor(365.25 * (y + 4716)) +
    Math.floor(30.6001 * (m + 1)) +
    d +
    b -
    1524 -
    1948440 +
    10632;
  const cycles = Math.floor((n - 1) / 10631);
  const r = n - 10631 * cycles + 354;
  const j =
    Math.floor((10985 - r) / 5316) * Math.floor((50 * r) / 17719) +
    Math.floor(r / 5670) * Math.floor((43 * r) / 15238);
  const q =
    r -
    Math.floor((30 - j) / 15) * Math.floor((17719 * j) / 50) -
    Math.floor(j / 16) * Math.floor((15238 * j) / 43) +
    29;
  const month = Math.min(12, Math.max(1, Math.floor((24 * q) / 709)));
  const day = Math.max(1, q - Math.floor((709 * month) / 24));
  return { hy: 30 * cycles + j - 30, hm: month, hd: day };
}

interface UmmAlQuraService {
  format: Intl.DateTimeFormat;
  /** Position of year, month and day among the numbers of a formatted date. */
  order: { year: number; month: number; day: number } | null;
}

let ummAlQura: UmmAlQuraService | null | undefined;

function ummAlQuraService(): UmmAlQuraService | null {
  if (ummAlQura === undefined) {
    try {
      // Read in UTC at noon of the local day: a formatter fixes its time zone
      // when built, and the machine's zone may change while the page stays open.
      const format = new Intl.DateTimeFormat('en-u-ca-islamic-umalqura', {
        calendar: 'islamic-umalqura',
        timeZone: 'UTC',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
      });
      if (format.resolvedOptions().calendar !== 'islamic-umalqura') {
        ummAlQura = null;
      } else {
        // Plain format() is several times faster than formatToParts(); learn
        // once where the three numbers stand in its output.
        const types = format
          .formatToParts(new Date(Date.UTC(2024, 2, 11, 12)))
          .map((part) => part.type)
          .filter((type) => type === 'year' || type === 'month' || type === 'day');
        const order =
          types.length === 3
            ? {
                year: types.indexOf('year'),
                month: types.indexOf('month'),
                day: types.indexOf('day'),
              }
            : null;
        ummAlQura = { format, order };
      }
    } catch {
      ummAlQura = null;
    }
  }
  return ummAlQura;
}

function positiveWhole(text: string | undefined): number | null {
  if (text === undefined || !/^\d+$/.test(text)) return null;
  const value = Number(text);
  return value > 0 ? value : null;
}

function readUmmAlQura(service: UmmAlQuraService, instant: Date): HijriDate | null {
  let year: string | undefined;
  let month: string | undefined;
  let day: string | undefined;
  const numbers = service.order && service.format.format(instant).match(/-?\d+/g);
  if (service.order && numbers && numbers.length === 3) {
    year = numbers[service.order.year];
    month = numbers[service.order.month];
    day = numbers[service.order.day];
  } else {
    const parts = service.format.formatToParts(instant);
    const value = (type: Intl.DateTimeFormatPartTypes) => parts.find((p) => p.type === type)?.value;
    year = value('year');
    month = value('month');
    day = value('day');
  }
  const hy = positiveWhole(year);
  const hm = positiveWhole(month);
  const hd = positiveWhole(day);
  return hy !== null && hm !== null && hd !== null ? { hy, hm, hd } : null;
}

/** UTC noon of the instant's local calendar day. */
function utcNoonOfLocalDay(instant: Date): Date {
  const noon = new Date(Date.UTC(2000, 0, 1, 12));
  noon.setUTCFullYear(instant.getFullYear(), instant.getMonth(), instant.getDate());
  return noon;
}

export function hijriFromGregorian(instant: Date): HijriDate {
  const service = ummAlQuraService();
  if (service) {
    try {
      const date = readUmmAlQura(service, utcNoonOfLocalDay(instant));
      if (date) return date;
    } catch {
      // an instant the service cannot format: use the arithmetic calendar
    }
  }
  return hijriFromGregorianTabular(instant);
}

function compareHijri(found: HijriDate, wanted: HijriDate): number {
  return found.hy - wanted.hy || found.hm - wanted.hm || found.hd - wanted.hd;
}

/** Gregorian year around which a Hijri year falls, halves rounded upwards. */
function estimatedGregorianYear(hijriYear: number): number {
  return Math.floor(hijriYear * 0.970224 + 621.57 + 0.5);
}

/**
 * The local day (at local midnight) whose Hijri date is the one given, found
 * by a day-step search within 40 days of the Gregorian date with the same
 * month and day numbers; null when that window does not hold it.
 */
export function gregorianFromHijri(
  year: number,
  month: number,
  day: number,
  hijriOf: HijriReader = hijriFromGregorian,
): Date | null {
  const wanted = { hy: year, hm: month, hd: day };
  const centre = new Date(0);
  centre.setUTCFullYear(estimatedGregorianYear(year), month - 1, day);
  let low = centre.getTime() - 40 * DAY_MS;
  let high = centre.getTime() + 40 * DAY_MS;
  for (let step = 0; step < 48 && !(high < low); step += 1) {
    const mid = new Date(Math.floor(low + (high - low) / 2));
    const order = compareHijri(hijriOf(mid), wanted);
    if (order === 0) return localMidnight(mid);
    if (order < 0) low = mid.getTime() + DAY_MS;
    else high = mid.getTime() - DAY_MS;
  }
  return null;
}

/**
 * The calculator's wider search: half-day steps over three Gregorian years
 * around the estimate. Returns local midnight of the day found, or null.
 */
export function gregorianFromHijriWide(
  year: number,
  month: number,
  day: number,
  hijriOf: HijriReader = hijriFromGregorian,
): Date | null {
  const wanted = { hy: year, hm: month, hd: day };
  const estimate = estimatedGregorianYear(year);
  let low = localDateTime(estimate - 1, 0, 1, 12).getTime();
  let high = localDateTime(estimate + 2, 0, 1, 12).getTime();
  for (let step = 0; step < 16 && low <= high; step += 1) {
    const mid = new Date(Math.floor(low + (high - low) / 2));
    const order = compareHijri(hijriOf(mid), wanted);
    if (order === 0) return localMidnight(mid);
    if (order < 0) low = mid.getTime() + HALF_DAY_MS;
    else high = mid.getTime() - HALF_DAY_MS;
  }
  return null;
}

/** Both searches in turn, as the calculator uses them. */
export function findGregorianDay(
  year: number,
  month: number,
  day: number,
  hijriOf: HijriReader = hijriFromGregorian,
): Date | null {
  return (
    gregorianFromHijri(year, month, day, hijriOf) ??
    gregorianFromHijriWide(year, month, day, hijriOf)
  );
}
