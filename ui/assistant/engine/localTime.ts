// Local wall-clock date construction. `new Date(y, m, d)` reads years 0–99 as
// 1900–1999, so the year is set separately.

/** One calendar day in milliseconds, for steps that need not follow clock changes. */
export const DAY_MS = 86_400_000;

export function localDateTime(
  year: number,
  monthIndex: number,
  day: number,
  hour = 0,
  minute = 0,
): Date {
  const date = new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, monthIndex, day);
  date.setHours(hour, minute, 0, 0);
  return date;
}

/** Local midnight of the instant's local calendar day. */
export function localMidnight(instant: Date): Date {
  return localDateTime(instant.getFullYear(), instant.getMonth(), instant.getDate());
}
