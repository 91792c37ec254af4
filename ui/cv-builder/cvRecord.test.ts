import { describe, expect, it } from 'vitest';
import {
  addEntry,
  changeEntry,
  clipText,
  emptyCv,
  emptyEntry,
  removeEntry,
  sampleCv,
  sanitizeCv,
  type CvRecord,
} from './cvRecord';

const entry = (title: string) => ({ ...emptyEntry(), title });
const noLists = { experience: [], education: [] };

describe('sanitizeCv', () => {
  it.each<[string, unknown, Partial<CvRecord>]>([
    ['a number', 42, emptyCv()],
    ['a text', '{"name":"x"}', emptyCv()],
    ['null', null, emptyCv()],
    ['nothing', undefined, emptyCv()],
    ['a boolean', true, emptyCv()],
    ['an empty record: empty lists', {}, { ...emptyCv(), ...noLists }],
    ['a list counts as a record', [1, 2], { ...emptyCv(), ...noLists }],
    ['lang "en" kept', { lang: 'en' }, { lang: 'en' }],
    ['lang "EN" read as ar', { lang: 'EN' }, { lang: 'ar' }],
    ['lang of another type', { lang: 1 }, { lang: 'ar' }],
    ['template kept', { template: 'compact' }, { template: 'compact' }],
    ['template "Modern" is not an id', { template: 'Modern' }, { template: 'modern' }],
    ['template "classic "', { template: 'classic ' }, { template: 'modern' }],
    ['capital accent kept as written', { accent: '#ABCDEF' }, { accent: '#ABCDEF' }],
    ['three-digit accent', { accent: '#abc' }, { accent: '#146455' }],
    ['named accent', { accent: 'red' }, { accent: '#146455' }],
    ['accent with a trailing line', { accent: '#abcdef\n' }, { accent: '#146455' }],
    ['name of another type', { name: 12 }, { name: '' }],
    ['texts are not trimmed', { city: '  الرياض ' }, { city: '  الرياض ' }],
    ['summary cut to 1500', { summary: 'س'.repeat(2000) }, { summary: 'س'.repeat(1500) }],
    ['name cut to 120', { name: 'a'.repeat(121) }, { name: 'a'.repeat(120) }],
    ['phone cut to 40', { phone: '5'.repeat(41) }, { phone: '5'.repeat(40) }],
    ['link cut to 200', { link: 'l'.repeat(300) }, { link: 'l'.repeat(200) }],
    ['a list that is not a list', { experience: 'x', education: {} }, noLists],
    [
      'thirteen entries keep the first twelve',
      { experience: Array.from({ length: 13 }, (_v, i) => ({ title: `t${i}` })) },
      { experience: Array.from({ length: 12 }, (_v, i) => entry(`t${i}`)) },
    ],
    [
      'entries repaired one by one',
      { education: [{ title: 3, org: 'جامعة', period: null }, null, 'x', [], { details: 'd' }] },
      {
        education: [
          { ...emptyEntry(), org: 'جامعة' },
          emptyEntry(),
          emptyEntry(),
          emptyEntry(),
          { ...emptyEntry(), details: 'd' },
        ],
      },
    ],
    [
      'entry texts cut to their limits',
      {
        experience: [{ title: 't'.repeat(201), period: 'p'.repeat(81), details: 'd'.repeat(2001) }],
      },
      {
        experience: [
          { title: 't'.repeat(200), org: '', period: 'p'.repeat(80), details: 'd'.repeat(2000) },
        ],
      },
    ],
  ])('%s', (_name, input, expected) => {
    expect(sanitizeCv(input)).toMatchObject(expected);
  });

  it('writes the fields in their fixed order', () => {
    const shuffled = Object.fromEntries(Object.entries(sampleCv()).reverse());
    expect(JSON.stringify(sanitizeCv(shuffled))).toBe(JSON.stringify(sampleCv()));
  });

  it('reads a record it wrote back unchanged', () => {
    expect(sanitizeCv(JSON.parse(JSON.stringify(sampleCv())))).toEqual(sampleCv());
  });
});

describe('clipText', () => {
  it.each<[string, unknown, number, string]>([
    ['short text', 'abc', 5, 'abc'],
    ['exactly the limit', 'abcde', 5, 'abcde'],
    ['counted in UTF-16 units', '😀😀😀', 4, '😀😀'],
    ['never half of a surrogate pair', 'ab😀', 3, 'ab'],
    ['not text', { length: 1 }, 5, ''],
  ])('%s', (_name, value, limit, expected) => {
    expect(clipText(value, limit)).toBe(expected);
  });
});

describe('record edits', () => {
  const base = { ...emptyCv(), experience: [entry('a'), entry('b'), entry('c')] };

  it.each<[string, (record: CvRecord) => CvRecord, string[]]>([
    ['change one entry', (r) => changeEntry(r, 'experience', 1, { title: 'B' }), ['a', 'B', 'c']],
    ['remove the middle entry', (r) => removeEntry(r, 'experience', 1), ['a', 'c']],
    ['append an empty entry', (r) => addEntry(r, 'experience'), ['a', 'b', 'c', '']],
  ])('%s', (_name, edit, titles) => {
    const edited = edit(base);
    expect(edited.experience.map((e) => e.title)).toEqual(titles);
    expect(edited.education).toEqual(base.education);
    expect(base.experience.map((e) => e.title)).toEqual(['a', 'b', 'c']);
  });

  it('has no upper bound while editing', () => {
    let record = base;
    for (let i = 0; i < 12; i++) record = addEntry(record, 'experience');
    expect(record.experience).toHaveLength(15);
  });

  it('removing the only entry leaves an empty list', () => {
    expect(removeEntry(emptyCv(), 'education', 0).education).toEqual([]);
  });
});

describe('sampleCv', () => {
  it('uses the default look and em dashes in the periods', () => {
    const sample = sampleCv();
    expect([sample.lang, sample.template, sample.accent]).toEqual(['ar', 'modern', '#146455']);
    expect(sample.experience[0]?.period).toBe('2023 \u2014 الآن');
    expect(sample.skills.split('\u060C')).toHaveLength(5);
  });

  it('has an English example for an English sheet, with the same parts', () => {
    const arabic = sampleCv('ar');
    const english = sampleCv('en');
    expect(english.lang).toBe('en');
    expect(/[\u0600-\u06FF]/.test(JSON.stringify(english))).toBe(false);
    expect(english.experience.map((e) => e.details.split('\n').length)).toEqual(
      arabic.experience.map((e) => e.details.split('\n').length),
    );
    expect(english.skills.split(',')).toHaveLength(5);
  });
});
