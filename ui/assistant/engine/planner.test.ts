import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { planRequest, splitCompound } from './planner';

const thirteen = Array.from({ length: 13 }, (_v, i) => `احسب ${i}+1`).join(' ثم ');

describe('splitCompound', () => {
  it.each<[string, string[]]>([
    ['افتح الحاسبة ثم احسب 2+3', ['افتح الحاسبة', 'احسب 2+3']],
    ['احسب 5*5 وافتح الملاحظات', ['احسب 5*5', 'افتح الملاحظات']],
    ['ذكرني اشرب موية وبعدين افتح الحاسبة', ['ذكرني اشرب موية', 'افتح الحاسبة']],
    ['افتح الحاسبة وافتح القران', ['افتح الحاسبة', 'افتح القران']],
    ['افتح الحاسبة وبعد كذا احسب 1+1', ['افتح الحاسبة', 'احسب 1+1']],
    ['اشتري خبز وحليب', ['اشتري خبز وحليب']],
    ['افتح الحاسبة ودني الاعدادات', ['افتح الحاسبة ودني الاعدادات']],
    ['افتح الحاسبة ثم ودني الاعدادات', ['افتح الحاسبة', 'ودني الاعدادات']],
    ['افتح الحاسبة، احسب 2+3', ['افتح الحاسبة، احسب 2+3']],
    ['افتح الحاسبة\nاحسب 2+3', ['افتح الحاسبة\nاحسب 2+3']],
    ['ثم افتح الحاسبة', ['ثم افتح الحاسبة']],
    // Matches do not overlap: the second "ثم" has no white space of its own before it.
    ['افتح الحاسبة ثم ثم احسب ٢+٣', ['افتح الحاسبة ثم ثم احسب ٢+٣']],
    // The verb is read in the normal form: hamza, marks and tatweel do not hide it.
    ['اكتب خبز وأضف ملاحظة حليب', ['اكتب خبز', 'أضف ملاحظة حليب']],
    ['افتح الحاسبة ثم  ـَافتح القران', ['افتح الحاسبة', 'ـَافتح القران']],
    // A verb at the very end has no white space after it once trimmed.
    ['احسب ١+١ و افتح ', ['احسب ١+١ و افتح']],
    ['', []],
    ['   ', []],
  ])('%j', (text, parts) => {
    expect(splitCompound(text)).toEqual(parts);
  });

  it('splits long pasted texts without rescanning them per connector', () => {
    // Each of these took minutes when every white-space position or every
    // connector looked at the whole rest of the text; the time-out catches a relapse.
    expect(splitCompound('a' + ' '.repeat(200_000) + 'b')).toEqual([
      'a' + ' '.repeat(200_000) + 'b',
    ]);
    expect(splitCompound(' و'.repeat(100_000))).toEqual([' و'.repeat(100_000).trim()]);
    expect(splitCompound('اكتب خبز ثم '.repeat(20_000))).toHaveLength(12);
  });

  it('keeps the first 12 parts', () => {
    const parts = splitCompound(thirteen);
    expect(parts).toHaveLength(12);
    expect(parts[11]).toBe('احسب 11+1');
  });
});

describe('planRequest', () => {
  type Row = [string, string | null, [string, Record<string, unknown>][], number];
  it.each<Row>([
    [
      'افتح الحاسبة ثم احسب 2+3',
      null,
      [
        ['open_app', { id: 'calc' }],
        ['calculate', { expr: '2+3' }],
      ],
      1,
    ],
    [
      'احسب 5*5 وافتح الملاحظات',
      null,
      [
        ['calculate', { expr: '5*5' }],
        ['open_app', { id: 'notes' }],
      ],
      1,
    ],
    [
      'ذكرني اشرب موية وبعدين افتح الحاسبة',
      null,
      [
        ['add_reminder', { text: 'اشرب موية' }],
        ['open_app', { id: 'calc' }],
      ],
      1,
    ],
    ['كم عمر الارض', null, [['ask_qurmo', { q: 'كم عمر الارض' }]], 0.8],
    [
      'افتح الحاسبة وكم عمر الارض',
      null,
      [
        ['open_app', { id: 'calc' }],
        ['ask_qurmo', { q: 'كم عمر الارض' }],
      ],
      0.8,
    ],
    ['اشتري خبز وحليب', null, [], 0.25],
    ['افتح الحاسبة، احسب 2+3', null, [], 0.25],
    ['ذكرني', null, [], 0.25],
    ['اشتري خبز ثم افتح الحاسبة', null, [['open_app', { id: 'calc' }]], 0.25],
    ['طقس', 'جدة', [['weather', { city: 'جدة' }]], 1],
    ['طقس', null, [['weather', {}]], 1],
    ['طقس الرياض', 'جدة', [['weather', { city: 'الرياض' }]], 1],
    ['', 'جدة', [], 0.25],
  ])('%j with city %s', (text, city, steps, confidence) => {
    const plan = planRequest(text, city === null ? {} : { city });
    expect(plan.steps.map((step) => [step.command.tool, { ...step.command.args }])).toEqual(steps);
    expect(plan.confidence).toBe(confidence);
    expect(plan.text).toBe(text);
    expect(plan.id).toMatch(/^plan-\d+$/);
    expect(plan.steps.every((step) => step.status === 'pending')).toBe(true);
    expect(plan.suggestions).toEqual(
      confidence < 0.5 ? ['افتح الحاسبة', 'ابحث عن خدمة', `اسأل قرمو ${text}`] : [],
    );
  });

  it('numbers steps by part position and skips parts without a step', () => {
    const plan = planRequest('اشتري خبز ثم افتح الحاسبة');
    expect(plan.steps.map((step) => step.id)).toEqual(['step-2']);
  });

  it('drops the 13th command', () => {
    const plan = planRequest(thirteen);
    expect(plan.steps).toHaveLength(12);
    expect(plan.confidence).toBe(1);
  });

  it.each([
    ['افتح الحاسبة', 'افتح تطبيقًا من كتالوج نيرفا: calc'],
    ['افتح سورة البقرة', 'افتح سورة وآية: 2، 1'],
    ['كم الساعة', 'وقت الجهاز'],
    ['ذكرني بعد ساعة نام', 'تذكير محلي بوقت الجهاز: بعد ساعة نام، بعد ساعة'],
  ])('describes %s as %s', (text, description) => {
    expect(planRequest(text).steps[0]?.description).toBe(description);
  });

  it('cuts the suggested question at 450 code units', () => {
    const text = 'س'.repeat(600);
    expect(planRequest(text).suggestions[2]).toBe(`اسأل قرمو ${'س'.repeat(450)}`);
  });

  it('never raises', () => {
    const words = fc.constantFrom(
      'افتح',
      'ثم',
      'و',
      'وافتح',
      'احسب',
      'كم',
      'ذكرني',
      'سورة',
      '٢+٣',
      'طقس',
      'العب',
      ' ',
      '\n',
      '، ',
    );
    const texts = fc.oneof(
      fc.string({ maxLength: 1000 }),
      fc.array(words, { maxLength: 60 }).map((parts) => parts.join(' ')),
    );
    fc.assert(
      fc.property(
        texts,
        fc.option(fc.string({ maxLength: 20 }), { nil: undefined }),
        (text, city) => {
          const plan = planRequest(text, { city });
          expect([1, 0.8, 0.25]).toContain(plan.confidence);
        },
      ),
      { numRuns: 1000 },
    );
  });
});
