import { describe, expect, it } from 'vitest';
import { parseReminderTime } from './reminderTime';

// Wednesday 15 January 2025, 10:00 local time.
const WEDNESDAY_10 = new Date(2025, 0, 15, 10, 0, 0, 0);
const local = (day: number, hour: number, minute = 0) =>
  new Date(2025, 0, day, hour, minute, 0, 0).toISOString();

describe('parseReminderTime', () => {
  it.each([
    ['بعد ساعتين', local(15, 12), 'بعد ساعتين'],
    ['بعد ساعة', local(15, 11), 'بعد ساعة'],
    ['ذكرني بعد ١٠ دقائق بالاجتماع', local(15, 10, 10), 'بعد 10 دقائق'],
    ['بعد دقيقتين', local(15, 10, 2), 'بعد دقيقتين'],
    ['بعد 1.5 ساعة', local(15, 11, 30), 'بعد 1.5 ساعة'],
    ['بعد يومين', local(17, 10), 'بعد يومين'],
    ['بعد 3 ايام', local(18, 10), 'بعد 3 ايام'],
    ['بعد 3 أيام', local(18, 10), 'بعد 3 ايام'],
    ['بكرة', local(16, 9), 'بكرة'],
    ['بكرة 5 العصر', local(16, 17), 'بكرة 5'],
    ['غدا 7:30', local(16, 7, 30), 'غدا 7:30'],
    ['الساعة 9', local(16, 9), 'الساعة 9'],
    ['الساعة 11', local(15, 11), 'الساعة 11'],
    ['الساعة 8 المساء', local(15, 20), 'الساعة 8'],
    ['الساعة 12 صباحا', local(16, 0), 'الساعة 12'],
    ['الساعة 10', local(16, 10), 'الساعة 10'],
    ['يوم الجمعة', local(17, 9), 'يوم الجمعة'],
    ['يوم الأربعاء 3 العصر', local(22, 15), 'الاربعاء 3'],
    ['بكرة الخميس', local(23, 9), 'بكرة الخميس'],
  ])('%s', (text, dueAt, label) => {
    expect(parseReminderTime(text, WEDNESDAY_10)).toEqual({ dueAt, label });
  });

  it.each([['الساعة 25'], ['الساعة 7:60'], ['اشتري خبز'], ['بعدين'], ['']])(
    '%j names no time',
    (text) => {
      expect(parseReminderTime(text, WEDNESDAY_10)).toBeNull();
    },
  );

  it('gives nothing for a span beyond the representable dates', () => {
    expect(parseReminderTime('بعد 999999999999 يوم', WEDNESDAY_10)).toBeNull();
  });

  describe('across a clock change', () => {
    // 29 March 2025 is the Saturday before Europe's spring change.
    const saturday = new Date(2025, 2, 29, 10, 0, 0, 0);
    it('keeps the wall-clock time for calendar-day steps', () => {
      expect(parseReminderTime('بكرة', saturday)?.dueAt).toBe(
        new Date(2025, 2, 30, 9, 0).toISOString(),
      );
      expect(parseReminderTime('يوم الاثنين 8', saturday)?.dueAt).toBe(
        new Date(2025, 2, 31, 8, 0).toISOString(),
      );
    });
    it('adds exact spans for relative times', () => {
      expect(parseReminderTime('بعد يوم', saturday)?.dueAt).toBe(
        new Date(saturday.getTime() + 86_400_000).toISOString(),
      );
    });
  });
});
