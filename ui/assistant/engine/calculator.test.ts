import { describe, expect, it } from 'vitest';
import { runCalculator } from './calculator';
import { hijriFromGregorianTabular } from './hijri';

const JUNE_2025 = new Date(2025, 5, 10, 15, 30);
const FIRST_JUNE_2025 = new Date(2025, 5, 1, 8, 0);
const arithmeticCalendar = { hijriOf: hijriFromGregorianTabular };

describe('runCalculator answers', () => {
  it.each([
    ['15٪ من 240', '36', { kind: 'percentage', value: 36, steps: ['240 × 15 ÷ 100 = 36'] }],
    ['احسب 12.5% على 80؟', '10', { kind: 'percentage' }],
    ['حل 30٪ على 450', '135', { kind: 'percentage' }],
    [
      'خصم 20% من 150',
      '120',
      { kind: 'discount', value: 120, steps: ['150 × 20 ÷ 100 = 30', '150 − 30'] },
    ],
    ['15% من 200 بعد الخصم', '170', { kind: 'discount' }],
    ['حل 2س + 4 = 10', 'س = 3', { kind: 'linear', value: 3 }],
    ['حل المعادلة x^2-5x+6=0', 'س = 2 أو 3', { kind: 'quadratic', values: [2, 3] }],
    ['حل 2 كم الى ميل', '1.24274238447 ميل', { kind: 'conversion', steps: [] }],
    ['حل 3 كجم الى رطل', '6.61386786555 رطل', { kind: 'conversion' }],
    ['5 جالون الى لتر', '18.92705892 لتر', { kind: 'conversion' }],
    ['حوّل 10 ميل بـ كيلومترات', '16.09344 كيلومترات', { kind: 'conversion' }],
    ['100 درجة مئوية الى فهرنهايت', '212', { kind: 'conversion', value: 212 }],
    ['212 ف الى م', '100', { kind: 'conversion' }],
    ['-40 م الى ف', '-40', { kind: 'conversion' }],
    ['30 °م الى درجات ف', '86', { kind: 'conversion' }],
    ['فرق التاريخين 2024-01-01 2024-03-01', '60 يومًا', { kind: 'date', value: 60 }],
    ['بين 2024-03-01 2024-01-01', '60 يومًا', { kind: 'date' }],
    // across both European clock changes of 2024
    ['فرق 2024-03-01 2024-11-01', '245 يومًا', { kind: 'date' }],
    ['عمري 1990-05-15', '35 سنة', { kind: 'age', value: 35, steps: [] }],
    ['عمري 1990-06-15', '34 سنة', { kind: 'age' }],
    ['مواليد 2030-01-01', '-5 سنوات', { kind: 'age' }],
    ['كم يساوي ٢ أس ١٠؟', '1024', { kind: 'arithmetic', value: 1024, steps: [] }],
    ['الجذر التربيعي ل 16', '4', { kind: 'arithmetic' }],
    ['جذر 81 + 1', '10', { kind: 'arithmetic' }],
    ['احسب 1/3', '0.333333333333', { kind: 'arithmetic', value: 1 / 3 }],
  ])('%s -> %s', (request, text, fields) => {
    expect(runCalculator(request, JUNE_2025)).toMatchObject({ text, ...fields });
  });

  it('counts an age from the full current instant', () => {
    expect(runCalculator('عمري 1990-06-15', FIRST_JUNE_2025).text).toBe('34 سنة');
    expect(runCalculator('عمري 1990-06-01', FIRST_JUNE_2025).text).toBe('35 سنة');
  });

  it.each([
    ['2000-01-01 ميلادي الى هجري', '1420/9/24 هجري'],
    ['2023/7/19 ميلادي إلى هجري', '1445/1/1 هجري'],
    ['2024-03-11 ميلادي الى هجري', '1445/9/1 هجري'],
    ['1445/9/1 هجري الى ميلادي', '2024/3/11 ميلادي'],
    ['1420-9-24 هجري الى ميلادي', '2000/1/1 ميلادي'],
  ])('with the arithmetic calendar %s -> %s', (request, text) => {
    expect(runCalculator(request, JUNE_2025, arithmeticCalendar)).toEqual({
      kind: 'calendar',
      steps: ['التحويل بالتقويم الهجري المحلي (أم القرى عند توفره)'],
      text,
    });
  });

  it.each([
    ['1445/9/1 هجري الى ميلادي', '2024/3/11 ميلادي'],
    ['2024-03-11 ميلادي الى هجري', '1445/9/1 هجري'],
    ['1447/1/1 هجري الى ميلادي', '2025/6/26 ميلادي'],
  ])('with the Umm al-Qura calendar %s -> %s', (request, text) => {
    expect(runCalculator(request, JUNE_2025).text).toBe(text);
  });
});

describe('runCalculator failures', () => {
  it.each([
    ['x'.repeat(1001), 'الطلب طويل جدًا'],
    ['10 كم الى كجم', 'تحويل غير مدعوم'],
    ['100 دولار الى ريال', 'تحويل غير مدعوم'],
    ['20 م الى م', 'تحويل غير مدعوم'],
    ['5 الى', 'تعبير غير مدعوم'],
    ['عمري 2023-02-30', 'تاريخ غير صالح'],
    ['فرق 2024-01-01 2024-13-01', 'تاريخ غير صالح'],
    ['1445/9/1 هجري الى هجري', 'تاريخ أو تحويل غير صالح'],
    ['0/1/1 هجري الى ميلادي', 'تحويل غير مدعوم'],
    ['0000/1/1 هجري الى ميلادي', 'تاريخ أو تحويل غير صالح'],
    ['1445/13/1 هجري الى ميلادي', 'تاريخ أو تحويل غير صالح'],
    ['1445/1/31 هجري الى ميلادي', 'تاريخ أو تحويل غير صالح'],
    ['2024/1/32 ميلادي الى هجري', 'تاريخ أو تحويل غير صالح'],
    ['2023-02-30 ميلادي الى هجري', 'تاريخ غير صالح'],
    ['0099-01-01 ميلادي الى هجري', 'تاريخ غير صالح'],
    // month 1 of 1445 has 29 days in Umm al-Qura
    ['1445/1/30 هجري الى ميلادي', 'تاريخ هجري غير صالح أو خارج النطاق'],
    ['x^3=8', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['1=2=3', 'معادلة غير صالحة'],
    ['15٪', 'تعبير غير مدعوم'],
    ['', 'تعبير غير مدعوم'],
    ['2(3)', 'تعبير غير صالح أو قسمة على صفر'],
    ['9'.repeat(400) + ' كم الى ميل', 'النتيجة خارج النطاق'],
  ])('%s fails with %s', (request, message) => {
    expect(() => runCalculator(request, JUNE_2025)).toThrow(new Error(message));
  });
});
