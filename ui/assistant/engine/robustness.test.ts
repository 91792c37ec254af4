import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { runCalculator } from './calculator';
import { solveEquation } from './equations';
import { evaluateExpression } from './evaluator';
import * as messages from './messages';
import { redactText } from './redact';
import { parseReminderTime } from './reminderTime';

// Any text of up to 1000 code units either gets an answer or one of the
// engine's own sentences: never another exception, overflow or hang.

const TOKENS = [
  ...'0123456789٠١٢٣٤٥٦٧٨٩۰۹.٫+-−*×/÷^%٪()√=xXس²:@؟?°',
  ' ',
  '  ',
  '\t',
  '\n',
  '\u00a0',
  '\u2028',
  'احسب',
  'كم يساوي',
  'حل',
  'حوّل',
  'خصم',
  'من',
  'على',
  'هجري',
  'ميلادي',
  'الى',
  'إلى',
  'ب',
  'بـ',
  'كم',
  'ميل',
  'رطل',
  'كجم',
  'لتر',
  'جالون',
  'م',
  'ف',
  'درجة',
  'عمري',
  'فرق',
  'بين',
  'مواليد',
  '2024-01-01',
  '2023-02-30',
  '1445/9/1',
  '9999-99-99',
  'الجذر التربيعي ل',
  'جذر',
  'أس',
  'بعد',
  'ساعة',
  'دقائق',
  'يومين',
  'ايام',
  'بكرة',
  'غدا',
  'الساعة',
  'الجمعة',
  'الاربعاء',
  'العصر',
  'صباحا',
  'a',
  '.com',
  '+966',
  '99999999999999999999',
];

const text = fc
  .oneof(
    fc.string({ maxLength: 1000, unit: 'binary' }),
    fc.array(fc.constantFrom(...TOKENS), { maxLength: 400 }).map((parts) => parts.join('')),
    fc
      .tuple(
        fc.constantFrom('(', '√', '-', '+', ' ', 'ب '),
        fc.integer({ min: 0, max: 600 }),
        fc.string(),
      )
      .map(([unit, count, tail]) => unit.repeat(count) + '1' + tail),
  )
  .map((value) => value.slice(0, 1000));

const now = new Date(2025, 0, 15, 10, 0);
const RUNS = { numRuns: 400 };

function expectAnswerOrOwnMessage(run: () => unknown, allowed: readonly string[]) {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(Error);
    expect(allowed).toContain((error as Error).message);
  }
}

const EVALUATOR = [
  messages.UNSUPPORTED_EXPRESSION,
  messages.UNCLOSED_BRACKET,
  messages.NUMBER_EXPECTED,
  messages.INVALID_EXPRESSION,
];
const EQUATIONS = [messages.INVALID_EQUATION, messages.UNSUPPORTED_DEGREE, messages.OUT_OF_RANGE];
const ALL = Object.values(messages);

describe('robustness on any text', () => {
  it('evaluateExpression', () => {
    fc.assert(
      fc.property(text, (input) => {
        expectAnswerOrOwnMessage(() => {
          expect(Number.isFinite(evaluateExpression(input))).toBe(true);
        }, EVALUATOR);
      }),
      RUNS,
    );
  });

  it('solveEquation', () => {
    fc.assert(
      fc.property(text, (input) => {
        expectAnswerOrOwnMessage(() => solveEquation(input), EQUATIONS);
      }),
      RUNS,
    );
  });

  it('runCalculator', () => {
    fc.assert(
      fc.property(text, (input) => {
        expectAnswerOrOwnMessage(() => {
          const result = runCalculator(input, now);
          expect(result.text).not.toBe('');
          if (result.value !== undefined) expect(Number.isFinite(result.value)).toBe(true);
          expect(result.text).not.toMatch(/NaN|Infinity|undefined/);
        }, ALL);
      }),
      RUNS,
    );
  });

  it('parseReminderTime never raises', () => {
    fc.assert(
      fc.property(text, (input) => {
        const result = parseReminderTime(input, now);
        if (result) expect(new Date(result.dueAt).toISOString()).toBe(result.dueAt);
      }),
      RUNS,
    );
  });

  it('redactText never raises and stays within 500 code units', () => {
    fc.assert(
      fc.property(text, (input) => {
        expect(redactText(input).length).toBeLessThanOrEqual(500);
      }),
      RUNS,
    );
  });

  it('answers long hostile texts without backtracking for minutes', () => {
    // Inputs on which the plain e-mail or conversion expressions backtrack for
    // a long time; the test time-out catches a relapse.
    const hostile = [
      'a'.repeat(100_000),
      '1 '.repeat(50_000),
      'بعد' + ' '.repeat(100_000),
      '1' + ' '.repeat(498) + 'ب' + ' '.repeat(499) + '\n',
    ];
    for (const input of hostile) {
      expect(redactText(input).length).toBeLessThanOrEqual(500);
      parseReminderTime(input, now);
      expectAnswerOrOwnMessage(() => runCalculator(input.slice(0, 1000), now), ALL);
    }
  });
});
