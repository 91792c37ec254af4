import { describe, expect, it } from 'vitest';
import { normalizeRequest, toLatinDigits } from './normalize';

describe('normalizeRequest', () => {
  it.each([
    [' أَحْمَدُ ١٢٣ ', 'احمد 123'],
    ['تذكّر أن', 'تذكر ان'],
    ['۴۲', '42'],
    ['إسلام آمنة', 'اسلام امنة'],
    ['مـــرحبا', 'مرحبا'],
    // only the listed letters fold; ة/ه, ى/ي, hamza on waw/ya, case and inner spaces stay
    ['مدرسة  مصطفى ؤ ئ ABC', 'مدرسة  مصطفى ؤ ئ ABC'],
    ['٣٫٥', '3٫5'],
    ['\u00a0\t نص \n', 'نص'],
  ])('%j -> %j', (input, expected) => {
    expect(normalizeRequest(input)).toBe(expected);
  });
});

describe('toLatinDigits', () => {
  it.each([
    ['٣٫٥', '3.5'],
    ['١٥٪', '15٪'],
    ['۰۱۲۳۴۵۶۷۸۹', '0123456789'],
    ['٠١٢٣٤٥٦٧٨٩', '0123456789'],
    // untrimmed, letters and diacritics untouched, Arabic thousands separator kept
    [' أَ ١٬٠٠٠ ', ' أَ 1٬000 '],
  ])('%j -> %j', (input, expected) => {
    expect(toLatinDigits(input)).toBe(expected);
  });
});
