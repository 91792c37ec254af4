import { describe, expect, it } from 'vitest';
import { countForm, countText, nouns } from './arabicCount';

describe('Arabic counts', () => {
  it.each([
    [0, 'zero', 'لا صفحات', 'لا ملفات'],
    [1, 'one', 'صفحة واحدة', 'ملف واحد'],
    [2, 'two', 'صفحتان', 'ملفين'],
    [3, 'few', '3 صفحات', '3 ملفات'],
    [10, 'few', '10 صفحات', '10 ملفات'],
    [11, 'many', '11 صفحة', '11 ملفًا'],
    [100, 'other', '100 صفحة', '100 ملف'],
    [101, 'other', '101 صفحة', '101 ملف'],
    [102, 'other', '102 صفحة', '102 ملف'],
    [103, 'few', '103 صفحات', '103 ملفات'],
    [111, 'many', '111 صفحة', '111 ملفًا'],
  ])('%i takes the %s form', (n, form, pages, files) => {
    expect(countForm(n)).toBe(form);
    expect(countText(n, nouns.page)).toBe(pages);
    expect(countText(n, nouns.file)).toBe(files);
  });

  it('writes the number as given, so a negative or formatted number keeps its text', () => {
    expect(countText(-5, nouns.year)).toBe('-5 سنوات');
    expect(countText(60, nouns.day, '60')).toBe('60 يومًا');
  });

  it('has every form of every noun, each with the number unless the form names it', () => {
    for (const noun of Object.values(nouns)) {
      for (const form of ['few', 'many', 'other'] as const) expect(noun[form]).toContain('#');
      for (const form of ['one', 'two'] as const) expect(noun[form]).not.toContain('#');
    }
  });
});
