import { describe, expect, it } from 'vitest';
import {
  findGregorianDay,
  gregorianFromHijri,
  gregorianFromHijriWide,
  hijriFromGregorian,
  hijriFromGregorianTabular,
  type HijriReader,
} from './hijri';

const noon = (year: number, month: number, day: number) => new Date(year, month - 1, day, 12);
const dayText = (date: Date) => `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;

describe('arithmetic Hijri calendar', () => {
  it.each([
    [[2000, 1, 1], { hy: 1420, hm: 9, hd: 24 }],
    [[2023, 7, 19], { hy: 1445, hm: 1, hd: 1 }],
    [[2024, 3, 11], { hy: 1445, hm: 9, hd: 1 }],
  ] as const)('%j -> %j', ([year, month, day], hijri) => {
    expect(hijriFromGregorianTabular(noon(year, month, day))).toEqual(hijri);
    // local midnight and the last minute of the day read the same local day
    expect(hijriFromGregorianTabular(new Date(year, month - 1, day))).toEqual(hijri);
    expect(hijriFromGregorianTabular(new Date(year, month - 1, day, 23, 59))).toEqual(hijri);
  });

  it.each([
    [[1445, 9, 1], '2024-3-11'],
    [[1420, 9, 24], '2000-1-1'],
  ] as const)('%j is found by the wider search on %s', ([hy, hm, hd], expected) => {
    expect(gregorianFromHijri(hy, hm, hd, hijriFromGregorianTabular)).toBeNull();
    const found = gregorianFromHijriWide(hy, hm, hd, hijriFromGregorianTabular);
    expect(found && dayText(found)).toBe(expected);
    expect(found?.getHours()).toBe(0);
  });
});

describe('Umm al-Qura Hijri calendar', () => {
  it('reads the local day of the instant', () => {
    expect(hijriFromGregorian(noon(2024, 3, 11))).toEqual({ hy: 1445, hm: 9, hd: 1 });
    expect(hijriFromGregorian(new Date(2024, 2, 10, 23, 59))).toEqual({
      hy: 1445,
      hm: 8,
      hd: 29,
    });
  });

  it('follows a change of the machine time zone while running', () => {
    // 23:30 local on 10 March 2024 lies on 11 March in a zone 25 hours ahead.
    const startZone = process.env.TZ;
    try {
      process.env.TZ = 'Pacific/Kiritimati';
      expect(hijriFromGregorian(new Date(2024, 2, 10, 23, 30))).toEqual({
        hy: 1445,
        hm: 8,
        hd: 29,
      });
      process.env.TZ = 'Pacific/Pago_Pago';
      expect(hijriFromGregorian(new Date(2024, 2, 10, 23, 30))).toEqual({
        hy: 1445,
        hm: 8,
        hd: 29,
      });
      expect(dayText(findGregorianDay(1445, 9, 1) as Date)).toBe('2024-3-11');
    } finally {
      if (startZone === undefined) delete process.env.TZ;
      else process.env.TZ = startZone;
    }
  });

  it('falls back to the arithmetic calendar outside the service', () => {
    const ancient = noon(500, 1, 1);
    expect(hijriFromGregorian(ancient)).toEqual(hijriFromGregorianTabular(ancient));
  });
});

/** Every existing Hijri date of 1300–1600 found back from its own local day. */
function roundTripFailures(hijriOf: HijriReader): string[] {
  const failures: string[] = [];
  for (let offset = 0; ; offset += 1) {
    const day = noon(1882, 11, 1 + offset);
    const hijri = hijriOf(day);
    if (hijri.hy > 1600) break;
    if (hijri.hy < 1300) continue;
    const found = findGregorianDay(hijri.hy, hijri.hm, hijri.hd, hijriOf);
    // Where a clock change skips local midnight the day starts at 01:00.
    if (!found || dayText(found) !== dayText(day) || found.getHours() > 1) {
      failures.push(`${hijri.hy}/${hijri.hm}/${hijri.hd} -> ${found && dayText(found)}`);
    }
  }
  return failures;
}

describe('Hijri to Gregorian', () => {
  it.each([
    ['Umm al-Qura', hijriFromGregorian],
    ['arithmetic', hijriFromGregorianTabular],
  ] as const)(
    'finds every %s date of the years 1300 to 1600',
    (_name, hijriOf) => {
      expect(roundTripFailures(hijriOf)).toEqual([]);
    },
    120_000,
  );

  it.each([
    ['Umm al-Qura', hijriFromGregorian, [1445, 1, 30]],
    ['arithmetic', hijriFromGregorianTabular, [1445, 2, 30]],
  ] as const)('refuses day 30 of a 29-day %s month', (_name, hijriOf, [hy, hm, hd]) => {
    expect(hijriOf(noon(2023, 7, 19))).toEqual({ hy: 1445, hm: 1, hd: 1 });
    expect(findGregorianDay(hy, hm, hd, hijriOf)).toBeNull();
    expect(findGregorianDay(hy, hm, 29, hijriOf)).not.toBeNull();
  });
});
