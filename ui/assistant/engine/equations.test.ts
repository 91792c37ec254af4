import { describe, expect, it } from 'vitest';
import { readEquationSide, solveEquation } from './equations';

const FORMULA = 'س = (−ب ± √المميز) ÷ (2أ)';

describe('readEquationSide', () => {
  it.each([
    ['3x^2 - x + 2 + x', [2, 0, 3]],
    ['2 * س', [0, 2, 0]],
    ['-x^1+x^2', [0, -1, 1]],
    ['0.5', [0.5, 0, 0]],
  ])('%s', (side, coefficients) => {
    expect(readEquationSide(side)).toEqual(coefficients);
  });
});

describe('solveEquation', () => {
  it.each([
    ['2س+3=7', 'linear', 2, undefined, 'س = 2', ['2س = 4', 'س = 2']],
    ['0.5x=2', 'linear', 4, undefined, 'س = 4', ['0.5س = 2', 'س = 4']],
    ['3x=1', 'linear', 1 / 3, undefined, 'س = 0.333333333333', ['3س = 1', 'س = 0.333333333333']],
    ['-x=0', 'linear', 0, undefined, 'س = 0', ['-1س = 0', 'س = 0']],
    [
      'x^2-5x+6=0',
      'quadratic',
      undefined,
      [2, 3],
      'س = 2 أو 3',
      ['المميز = -5² − 4 × 1 × 6 = 1', FORMULA],
    ],
    [
      '2x^2=8',
      'quadratic',
      undefined,
      [-2, 2],
      'س = -2 أو 2',
      ['المميز = 0² − 4 × 2 × -8 = 64', FORMULA],
    ],
    [
      '-x^2+1=0',
      'quadratic',
      undefined,
      [-1, 1],
      'س = -1 أو 1',
      ['المميز = 0² − 4 × -1 × 1 = 4', FORMULA],
    ],
    ['x^2=0', 'quadratic', undefined, [0], 'س = 0', ['المميز = 0² − 4 × 1 × 0 = 0', FORMULA]],
    ['x^2+1=0', 'quadratic', undefined, undefined, 'لا توجد حلول حقيقية', ['المميز = -4']],
    ['x=x', 'equation', undefined, undefined, 'عدد غير محدود من الحلول', []],
    ['x=x+1', 'equation', undefined, undefined, 'لا يوجد حل', []],
  ])('%s', (equation, kind, value, values, text, steps) => {
    expect(solveEquation(equation)).toEqual({
      kind,
      ...(value === undefined ? {} : { value }),
      ...(values === undefined ? {} : { values }),
      text,
      steps,
    });
  });

  it.each([
    ['x^3=8', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['2(x+1)=4', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['2x−3=7', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['س*2=1', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['X=1', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['x/2=1', 'المعادلة المحلية تدعم الدرجة الثانية فقط'],
    ['1=2=3', 'معادلة غير صالحة'],
    ['=5', 'معادلة غير صالحة'],
    ['x+1', 'معادلة غير صالحة'],
    ['9'.repeat(400) + 'x=1', 'النتيجة خارج النطاق'],
  ])('%s fails with %s', (equation, message) => {
    expect(() => solveEquation(equation)).toThrow(new Error(message));
  });
});
