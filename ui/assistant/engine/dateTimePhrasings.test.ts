// Everyday date and time questions, planned by the rules; and a table of phrasings that
// the rules planned before them, which must keep exactly the same plan.
import { describe, expect, it } from 'vitest';
import { parserExamples } from './parserExamples';
import { planRequest } from './planner';
import { examplePasses } from './selfEvaluation';

describe('date and time questions in everyday forms', () => {
  it.each<[string, 'time' | 'hijri']>([
    ['ما تاريخ اليوم بالهجري', 'hijri'],
    ['ما تاريخ اليوم بالهجري؟', 'hijri'],
    ['اليوم بالهجري', 'hijri'],
    ['كم التاريخ الهجري اليوم', 'hijri'],
    ['وش التاريخ هجري', 'hijri'],
    ['ايش تاريخ اليوم بالهجري ?', 'hijri'],
    ['وش التاريخ', 'time'],
    ['ما التاريخ', 'time'],
    ['وش تاريخ اليوم', 'time'],
    ['التاريخ بالميلادي', 'time'],
    ['كم الساعة الآن', 'time'],
    ['كم الساعة الان؟', 'time'],
    ['الساعة كم', 'time'],
    ['وش الوقت الحين', 'time'],
    ['ما الوقت الآن', 'time'],
  ])('%j is planned as %s', (text, tool) => {
    const plan = planRequest(text);
    expect(plan.confidence).toBe(1);
    expect(plan.steps.map((step) => step.command)).toEqual([{ tool, args: {} }]);
  });

  it.each(['اليوم', 'اليوم الجمعة', 'التاريخ الاسلامي للاندلس', 'ساعة يد رجالية'])(
    '%j stays unplanned by these rules',
    (text) => {
      expect(planRequest(text).steps.map((step) => step.command.tool)).not.toContain('hijri');
    },
  );
});

describe('phrasings planned before keep their plan', () => {
  it('the 175 examples still pass', () => {
    expect(parserExamples.filter((example) => !examplePasses(example))).toEqual([]);
  });

  it.each<[string, unknown[]]>([
    ['كم الساعة', [{ tool: 'time', args: {} }]],
    ['وش الوقت', [{ tool: 'time', args: {} }]],
    ['الوقت الان', [{ tool: 'time', args: {} }]],
    ['كم التاريخ', [{ tool: 'hijri', args: {} }]],
    ['التاريخ الهجري', [{ tool: 'hijri', args: {} }]],
    ['كم التاريخ الهجري اليوم', [{ tool: 'hijri', args: {} }]],
    ['كم التاريخ اليوم', [{ tool: 'hijri', args: {} }]],
    [
      'فرق التاريخين 2020-01-01 2021-01-01',
      [{ tool: 'math', args: { expr: 'فرق التاريخين 2020-01-01 2021-01-01' } }],
    ],
    ['عمري 1990-05-01', [{ tool: 'math', args: { expr: 'عمري 1990-05-01' } }]],
    ['حول 1446-09-01 هجري', [{ tool: 'math', args: { expr: 'حول 1446-09-01 هجري' } }]],
    ['حول 2025-03-01 ميلادي', [{ tool: 'math', args: { expr: 'حول 2025-03-01 ميلادي' } }]],
    ['مواقيت الصلاة', [{ tool: 'prayer', args: {} }]],
    ['وقت الصلاة', [{ tool: 'prayer', args: {} }]],
    [
      'ذكرني الساعة 5 العصر اتصل',
      [{ tool: 'add_reminder', args: { text: 'الساعة 5 العصر اتصل', when: 'الساعة 5 العصر' } }],
    ],
    [
      'ذكرني بكرة اشتري خبز',
      [{ tool: 'add_reminder', args: { text: 'بكرة اشتري خبز', when: 'بكرة' } }],
    ],
    [
      'ذكرني يوم الجمعة الساعة 9 زيارة',
      [{ tool: 'add_reminder', args: { text: 'يوم الجمعة الساعة 9 زيارة', when: 'يوم الجمعة' } }],
    ],
    [
      'احسب 2+2 ثم كم الساعة',
      [
        { tool: 'calculate', args: { expr: '2+2' } },
        { tool: 'time', args: {} },
      ],
    ],
    ['اخبار اليوم', [{ tool: 'news', args: { topic: 'اليوم' } }]],
    ['طقس اليوم', [{ tool: 'weather', args: { city: 'اليوم' } }]],
    ['طقس الرياض اليوم', [{ tool: 'weather', args: { city: 'الرياض اليوم' } }]],
    ['افتح الحاسبة', [{ tool: 'open_app', args: { id: 'calc' } }]],
    ['افتح تحويل الوحدات', [{ tool: 'open_app', args: { id: 'units' } }]],
    ['افتح الطقس', [{ tool: 'weather', args: {} }]],
    ['العب بلوت', [{ tool: 'play_game', args: { id: 'baloot' } }]],
    ['احسب ١٥٪ من ٢٤٠', [{ tool: 'calculate', args: { expr: '15٪ من 240' } }]],
    ['كم جذر ٩', [{ tool: 'calculate', args: { expr: 'جذر 9' } }]],
    ['2س+3=7', [{ tool: 'math', args: { expr: '2س+3=7' } }]],
    ['حل ٢س+٣=٧', [{ tool: 'math', args: { expr: 'حل 2س+3=7' } }]],
    ['حول اللغة للانجليزي', [{ tool: 'set_language', args: { language: 'en' } }]],
    ['تذكّر أن اسمي خالد', [{ tool: 'remember', args: { text: 'اسمي خالد' } }]],
    ['مدينتي جدة', [{ tool: 'remember', args: { text: 'مدينتي جدة' } }]],
    ['انس اسمي', [{ tool: 'forget', args: { text: 'اسمي' } }]],
    ['احذف ملاحظة ١', [{ tool: 'delete_note', args: { id: '1' } }]],
    [
      'ذكرني بعد ساعتين اشرب موية',
      [{ tool: 'add_reminder', args: { text: 'بعد ساعتين اشرب موية', when: 'بعد ساعتين' } }],
    ],
    [
      'ذكرني بكرة 5 العصر اتصل باهلي',
      [{ tool: 'add_reminder', args: { text: 'بكرة 5 العصر اتصل باهلي', when: 'بكرة 5 العصر' } }],
    ],
    ['ذكرني اشتري خبز', [{ tool: 'add_reminder', args: { text: 'اشتري خبز' } }]],
    ['ابحث عن طقس', [{ tool: 'search', args: { q: 'طقس' } }]],
    ['ابحث في الكتب عن تورفن', [{ tool: 'search_books', args: { q: 'تورفن' } }]],
    ['ابحث كتاب', [{ tool: 'search_books', args: { q: 'تورفن' } }]],
    ['وش الجو في جدة', [{ tool: 'weather', args: { city: 'جدة' } }]],
    ['طقس بالرياض', [{ tool: 'weather', args: { city: 'الرياض' } }]],
    ['طقس', [{ tool: 'weather', args: {} }]],
    ['اخبار الرياضة', [{ tool: 'news', args: { topic: 'الرياضة' } }]],
    ['افتح سورة ١٨ اية ١٠', [{ tool: 'quran', args: { surah: 18, ayah: 10 } }]],
    ['افتح سورة البقرة', [{ tool: 'quran', args: { surah: 2, ayah: 1 } }]],
    ['افتح كتاب تورفن', [{ tool: 'open_book', args: { title: 'تورفن' } }]],
    ['اسأل قرمو عن الرياض', [{ tool: 'ask_qurmo', args: { q: 'الرياض' } }]],
    ['دمج ملفات', [{ tool: 'pdf', args: { action: 'merge' } }]],
    ['افتح PDF', [{ tool: 'pdf', args: {} }]],
    ['تذكر ان اليوم عيد', [{ tool: 'remember', args: { text: 'اليوم عيد' } }]],
    ['اضف ملاحظة الساعة 5', [{ tool: 'add_note', args: { text: 'الساعة 5' } }]],
    ['اسأل قرمو عن التاريخ الهجري', [{ tool: 'hijri', args: {} }]],
  ])('%j', (text, steps) => {
    const plan = planRequest(text);
    expect(plan.confidence).toBe(1);
    expect(plan.steps.map((step) => step.command)).toEqual(steps);
  });
});
