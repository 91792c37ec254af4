import type { CalcResult } from './calcResult';
import { INVALID_EQUATION, OUT_OF_RANGE, UNSUPPORTED_DEGREE } from './messages';
import { formatNumber, formatRaw } from './numberFormat';

// Linear and quadratic equations in one unknown, written "س" or x.

const TERM = /[+-]?[^+-]+/g;
const TERM_SHAPE = /^([+-]?(?:\d+(?:\.\d+)?)?)(x(?:\^([12]))?)?$/;
const FORMULA_LINE = 'س = (−ب ± √المميز) ÷ (2أ)';

/** Constant, x and x² coefficients of one side. */
export type SideCoefficients = [constant: number, linear: number, quadratic: number];

export function readEquationSide(side: string): SideCoefficients {
  const cleaned = side.replace(/\s/g, '').replace(/س/g, 'x').replace(/\*/g, '');
  const terms = cleaned.match(TERM);
  if (!terms) throw new Error(INVALID_EQUATION);
  const coefficients: SideCoefficients = [0, 0, 0];
  for (const term of terms) {
    const shape = TERM_SHAPE.exec(term);
    const written = shape?.[1] ?? '';
    const unknown = shape?.[2];
    if (
      !shape ||
      (unknown === undefined && (written === '' || written === '+' || written === '-'))
    ) {
      throw new Error(UNSUPPORTED_DEGREE);
    }
    const degree = unknown === undefined ? 0 : Number(shape[3] ?? '1');
    const coefficient =
      written === '' || written === '+' ? 1 : written === '-' ? -1 : Number(written);
    coefficients[degree as 0 | 1 | 2] += coefficient;
  }
  return coefficients;
}

export function solveEquation(text: string): CalcResult {
  const sides = text.split('=');
  if (sides.length !== 2) throw new Error(INVALID_EQUATION);
  const left = readEquationSide(sides[0] ?? '');
  const right = readEquationSide(sides[1] ?? '');
  const a = left[0] - right[0];
  const b = left[1] - right[1];
  const c = left[2] - right[2];
  // Coefficients beyond the double range would print as "Infinity" or "NaN".
  if (![a, b, c].every(Number.isFinite)) throw new Error(OUT_OF_RANGE);

  if (c === 0) {
    if (b === 0) {
      return {
        kind: 'equation',
        steps: [],
        text: a === 0 ? 'عدد غير محدود من الحلول' : 'لا يوجد حل',
      };
    }
    const x = -a / b;
    const answer = `س = ${formatNumber(x)}`;
    return {
      kind: 'linear',
      value: x,
      steps: [`${formatRaw(b)}س = ${formatRaw(-a)}`, answer],
      text: answer,
    };
  }

  const discriminant = b * b - 4 * c * a;
  if (!Number.isFinite(discriminant)) throw new Error(OUT_OF_RANGE);
  if (discriminant < 0) {
    return {
      kind: 'quadratic',
      steps: [`المميز = ${formatRaw(discriminant)}`],
      text: 'لا توجد حلول حقيقية',
    };
  }
  const root = Math.sqrt(discriminant);
  const first = (-b + root) / (2 * c);
  const second = (-b - root) / (2 * c);
  const roots = first === second ? [first] : [first, second].sort((p, q) => p - q);
  const formatted = roots.map(formatNumber);
  return {
    kind: 'quadratic',
    values: roots,
    steps: [
      `المميز = ${formatRaw(b)}² − 4 × ${formatRaw(c)} × ${formatRaw(a)} = ${formatRaw(discriminant)}`,
      FORMULA_LINE,
    ],
    text: `س = ${formatted.join(' أو ')}`,
  };
}
