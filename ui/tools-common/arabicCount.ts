// Arabic counts agree with their number: one, two, three to ten and eleven up take different
// forms ("صفحة واحدة", "صفحتان", "3 صفحات", "11 صفحة"). Every text that shows a count goes
// through `countText` with one of the nouns below.

export type CountForm = 'zero' | 'one' | 'two' | 'few' | 'many' | 'other';

/** One text per form; "#" stands for the number. */
export type CountedNoun = Readonly<Record<CountForm, string>>;

const rules = new Intl.PluralRules('ar');

export function countForm(n: number): CountForm {
  return rules.select(n) as CountForm;
}

/** The count in the form its number takes; `shown` is how the number is written (ASCII digits). */
export function countText(n: number, noun: CountedNoun, shown: string = String(n)): string {
  return noun[countForm(n)].replace('#', shown);
}

export const nouns = {
  page: {
    zero: 'لا صفحات',
    one: 'صفحة واحدة',
    two: 'صفحتان',
    few: '# صفحات',
    many: '# صفحة',
    other: '# صفحة',
  },
  // Read after "من", so the two form is "ملفين".
  file: {
    zero: 'لا ملفات',
    one: 'ملف واحد',
    two: 'ملفين',
    few: '# ملفات',
    many: '# ملفًا',
    other: '# ملف',
  },
  selectedPage: {
    zero: 'لا صفحات محددة',
    one: 'صفحة محددة',
    two: 'صفحتان محددتان',
    few: '# صفحات محددة',
    many: '# صفحة محددة',
    other: '# صفحة محددة',
  },
  mark: {
    zero: 'لا إضافات',
    one: 'إضافة واحدة',
    two: 'إضافتان',
    few: '# إضافات',
    many: '# إضافة',
    other: '# إضافة',
  },
  year: {
    zero: '# سنة',
    one: 'سنة واحدة',
    two: 'سنتان',
    few: '# سنوات',
    many: '# سنة',
    other: '# سنة',
  },
  day: {
    zero: '# يوم',
    one: 'يوم واحد',
    two: 'يومان',
    few: '# أيام',
    many: '# يومًا',
    other: '# يوم',
  },
  localModelFound: {
    zero: 'لم يُكتشف نموذج محلي',
    one: 'اكتُشف نموذج محلي واحد',
    two: 'اكتُشف نموذجان محليان',
    few: 'اكتُشفت # نماذج محلية',
    many: 'اكتُشف # نموذجًا محليًا',
    other: 'اكتُشف # نموذج محلي',
  },
} as const satisfies Record<string, CountedNoun>;
