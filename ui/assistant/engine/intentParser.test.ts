import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { HOUSE_GAME_ID, HOUSE_GAME_NAME_AR, HOUSE_SHELF_ID } from '../data/catalogue';
import { ValidationError, validateToolCall } from '../tools/registry';
import { parseIntent } from './intentParser';

type Expected = { tool: string; args: Record<string, unknown> } | null | { error: string };

const call = (tool: string, args: Record<string, unknown> = {}): Expected => ({ tool, args });
const fails = (message = ''): Expected => ({ error: message });

function outcome(text: string): Expected {
  try {
    const result = parseIntent(text);
    return result === null ? null : { tool: result.tool, args: { ...result.args } };
  } catch (error) {
    expect(error).toBeInstanceOf(ValidationError);
    return { error: (error as Error).message };
  }
}

describe('parseIntent', () => {
  it.each<[string, Expected]>([
    ['افتح الحاسبة', call('open_app', { id: 'calc' })],
    ['افتح تحويل الوحدات', call('open_app', { id: 'units' })],
    ['افتح الطقس', call('weather')],
    ['العب بلوت', call('play_game', { id: 'baloot' })],
    ['افتح بلوت', call('open_app', { id: 'baloot' })],
    ['احسب ١٥٪ من ٢٤٠', call('calculate', { expr: '15٪ من 240' })],
    ['كم جذر ٩', call('calculate', { expr: 'جذر 9' })],
    ['كم 2+3؟', call('calculate', { expr: '2+3' })],
    ['2س+3=7', call('math', { expr: '2س+3=7' })],
    ['2+2', null],
    ['حل ٢س+٣=٧', call('math', { expr: 'حل 2س+3=7' })],
    ['حول اللغة للانجليزي', call('set_language', { language: 'en' })],
    ['تذكّر أن اسمي خالد', call('remember', { text: 'اسمي خالد' })],
    ['مدينتي جدة', call('remember', { text: 'مدينتي جدة' })],
    ['انس اسمي', call('forget', { text: 'اسمي' })],
    ['احذف ملاحظة ١', call('delete_note', { id: '1' })],
    ['احذف تذكير شراء  الخبز', call('delete_reminder', { id: 'شراء الخبز' })],
    [
      'ذكرني بعد ساعتين اشرب موية',
      call('add_reminder', { text: 'بعد ساعتين اشرب موية', when: 'بعد ساعتين' }),
    ],
    [
      'ذكرني بكرة 5 العصر اتصل باهلي',
      call('add_reminder', { text: 'بكرة 5 العصر اتصل باهلي', when: 'بكرة 5 العصر' }),
    ],
    [
      'ذكرني اتصل يوم الجمعة 9:30 المساء',
      call('add_reminder', { text: 'اتصل يوم الجمعة 9:30 المساء', when: 'يوم الجمعة 9:30 المساء' }),
    ],
    [
      'ذكرني بعد ١٠ دقائق بالاجتماع',
      call('add_reminder', { text: 'بعد ١٠ دقائق بالاجتماع', when: 'بعد 10 دقائق' }),
    ],
    ['ذكرني اشتري خبز', call('add_reminder', { text: 'اشتري خبز' })],
    ['ذكرني', fails()],
    ['ذكرنيخبز', call('reminder', { text: 'خبز' })],
    ['اضف ملاحظة', fails()],
    ['ابحث عن طقس', call('search', { q: 'طقس' })],
    ['ابحث في الكتب عن تورفن', call('search_books', { q: 'تورفن' })],
    ['ابحث كتاب', call('search_books', { q: 'تورفن' })],
    ['وش الجو في جدة', call('weather', { city: 'جدة' })],
    ['طقس بالرياض', call('weather', { city: 'الرياض' })],
    ['طقس', call('weather')],
    ['اخبار الرياضة', call('news', { topic: 'الرياضة' })],
    ['اخبار', call('news')],
    ['افتح سورة ١٨ اية ١٠', call('quran', { surah: 18, ayah: 10 })],
    ['افتح سورة البقرة', call('quran', { surah: 2, ayah: 1 })],
    ['سورة الكهف الاية 5', call('quran', { surah: 18, ayah: 5 })],
    ['افتح سورة 200', null],
    ['سورة 1 اية 8', null],
    ['سورة الفاتحة اية 9', fails('الآية خارج السورة')],
    ['افتح كتاب تورفن', call('open_book', { title: 'تورفن' })],
    ['افتح كتاب', call('open_book', { title: 'تورفن' })],
    ['اسأل قرمو عن الرياض', call('ask_qurmo', { q: 'الرياض' })],
    ['افتح الرابط http://nirva.example/', null],
    ['افتح الرابط https://nirva.example/a', call('open_url', { url: 'https://nirva.example/a' })],
    ['https://nirva.example/x', call('open_url', { url: 'https://nirva.example/x' })],
    ['دمج ملفات', call('pdf', { action: 'merge' })],
    ['افتح PDF', call('pdf')],
    ['كم الساعة', call('time')],
    ['خلنا نلعب بلوت', call('play_game', { id: 'baloot' })],
    ['وين كتبي', call('open_app', { id: HOUSE_SHELF_ID })],
    [`العب ${HOUSE_GAME_NAME_AR}`, call('play_game', { id: HOUSE_GAME_ID })],
    [`لعبة ${HOUSE_GAME_NAME_AR}`, call('open_app', { id: HOUSE_GAME_ID })],
    // A "ل" right after the verb is read as the preposition, so "لعبة" loses its first letter.
    [`العب لعبة ${HOUSE_GAME_NAME_AR}`, null],
    ['العب الحاسبة', fails()],
    ['افتح الاعدادات', call('open_app', { id: 'settings' })],
    // The settings name always opens, whatever the verb.
    ['العب الاعدادات', call('open_app', { id: 'settings' })],
    ['ودني لتحويل الوحدات', call('open_app', { id: 'units' })],
    ['  افتح الحاسبة  ', call('open_app', { id: 'calc' })],
    ['', null],
    ['   ', null],
    ['مرحبا', null],
    ['ا'.repeat(1001), null],
  ])('%s', (text, expected) => {
    const actual = outcome(text);
    if (expected && 'error' in expected) {
      expect(actual).toHaveProperty('error');
      expect((actual as { error: string }).error).toContain(expected.error);
    } else {
      expect(actual).toEqual(expected);
    }
  });

  it('keeps argument fields in rule order', () => {
    expect(JSON.stringify(parseIntent('ذكرني بعد ساعة نام')?.args)).toBe(
      '{"text":"بعد ساعة نام","when":"بعد ساعة"}',
    );
  });

  it('returns a checked call, nothing, or a validation error for any text', () => {
    const arabicish = fc.string({
      unit: fc.constantFrom(
        ...'ابتثجحخدذرزسشصضطظعغفقكلمنهويةىءأإآ٠١٢٣٤٥٦٧٨٩0123456789 +-=×÷^()؟?:/.xسhtps'.split(''),
      ),
      maxLength: 200,
    });
    const prefixes = fc.constantFrom(
      '',
      'ذكرني ',
      'افتح ',
      'العب ',
      'سورة ',
      'احسب ',
      'كم ',
      'اخبار ',
      'طقس ',
      'ابحث ',
      'https://',
      'افتح الرابط ',
      'انس ',
      'احذف ملاحظة ',
    );
    const texts = fc.oneof(
      fc.string({ maxLength: 1000 }),
      fc.string({ unit: 'grapheme', maxLength: 300 }).filter((text) => text.length <= 1000),
      fc.tuple(prefixes, arabicish).map(([prefix, rest]) => prefix + rest),
    );
    fc.assert(
      fc.property(texts, (text) => {
        try {
          const result = parseIntent(text);
          if (result !== null) expect(validateToolCall(result)).toEqual(result);
        } catch (error) {
          expect(error).toBeInstanceOf(ValidationError);
        }
      }),
      { numRuns: 1500 },
    );
  });
});
