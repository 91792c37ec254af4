import { describe, expect, it } from 'vitest';
import { emptyCv, emptyEntry, type CvEntry } from './cvRecord';
import { bulletLines, contactItems, keptEntries, splitList } from './cvSheetData';

describe('splitList', () => {
  it.each<[string, string, string[]]>([
    [
      'comma, Arabic comma and line break',
      'SQL, Excel\u060C Python\n\nPower BI',
      ['SQL', 'Excel', 'Python', 'Power BI'],
    ],
    ['empty pieces dropped', ' ,\u060C ,\n', []],
    ['Windows line breaks', 'a\r\nb', ['a', 'b']],
    ['inner spaces kept', ' عرض النتائج ', ['عرض النتائج']],
    ['nothing', '', []],
  ])('%s', (_name, text, items) => {
    expect(splitList(text)).toEqual(items);
  });
});

describe('bulletLines', () => {
  it.each<[string, string, string[]]>([
    ['hyphen, space and bullet removed', '- \u2022 شهادة', ['شهادة']],
    [
      'middle dots and runs of marks',
      '\u00B7\u00B7 one\n--two\n\u2022three',
      ['one', 'two', 'three'],
    ],
    ['marks inside a line kept', 'Power-BI \u2022 SQL', ['Power-BI \u2022 SQL']],
    ['blank lines and mark-only lines dropped', 'a\n\n  \n- \nb', ['a', 'b']],
    ['commas do not split', 'a, b', ['a, b']],
    ['Windows line breaks', 'a\r\nb\rc', ['a', 'b', 'c']],
  ])('%s', (_name, text, lines) => {
    expect(bulletLines(text)).toEqual(lines);
  });
});

describe('keptEntries', () => {
  const e = (fields: Partial<CvEntry>): CvEntry => ({ ...emptyEntry(), ...fields });
  it.each<[string, CvEntry, boolean]>([
    ['only a period', e({ period: '2022' }), false],
    ['blank everywhere', e({ title: ' ', org: '\n', details: '  ' }), false],
    ['only a title', e({ title: 'محللة' }), true],
    ['only an organisation', e({ org: 'جامعة' }), true],
    ['only details', e({ details: 'سطر' }), true],
  ])('%s', (_name, entry, kept) => {
    expect(keptEntries([entry])).toEqual(kept ? [entry] : []);
  });
});

describe('contactItems', () => {
  it('keeps phone, e-mail, city and link in that order, as typed, without blanks', () => {
    const record = { ...emptyCv(), link: 'x.com/a', city: ' ', email: ' a@b.c', phone: '05' };
    expect(contactItems(record)).toEqual(['05', ' a@b.c', 'x.com/a']);
  });
});
