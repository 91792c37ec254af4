import { OUT_OF_RANGE } from './messages';

// Answer text of a number: at most 12 significant digits, ties away from zero,
// then the shortest text that reads back to the same double.

const SIGNIFICANT_DIGITS = 12;
const MANTISSA_BITS = 52n;
const EXPONENT_BIAS = 1075; // bias 1023 plus the 52 fraction bits

/** Exact decimal digits of |value| and the power of ten of the last digit. */
function exactDecimal(value: number): { digits: string; exponent: number } {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, Math.abs(value));
  const bits = view.getBigUint64(0);
  const biasedExponent = Number(bits >> MANTISSA_BITS);
  const fraction = bits & ((1n << MANTISSA_BITS) - 1n);
  const mantissa = biasedExponent === 0 ? fraction : fraction | (1n << MANTISSA_BITS);
  const binaryExponent = (biasedExponent === 0 ? 1 : biasedExponent) - EXPONENT_BIAS;
  if (binaryExponent >= 0) {
    return { digits: (mantissa << BigInt(binaryExponent)).toString(), exponent: 0 };
  }
  // m / 2^k = m * 5^k / 10^k
  return {
    digits: (mantissa * 5n ** BigInt(-binaryExponent)).toString(),
    exponent: binaryExponent,
  };
}

function shortestDigitCount(value: number): number {
  const mantissa = String(value).replace(/^-|e.*$|\./g, '');
  return mantissa.replace(/^0+|0+$/g, '').length;
}

/** Rounds to 12 significant digits on the exact value, a tie going away from zero. */
export function roundToSignificant(value: number): number {
  if (value === 0) return 0;
  // A value whose shortest text has at most 12 significant digits lies far
  // closer to that text than to any 12-digit rounding midpoint: it is kept.
  if (shortestDigitCount(value) <= SIGNIFICANT_DIGITS) return value;
  const { digits, exponent } = exactDecimal(value);
  if (digits.length <= SIGNIFICANT_DIGITS) return value;
  const dropped = digits.length - SIGNIFICANT_DIGITS;
  let kept = BigInt(digits.slice(0, SIGNIFICANT_DIGITS));
  if (digits.charCodeAt(SIGNIFICANT_DIGITS) >= 0x35) kept += 1n;
  const magnitude = Number(`${kept}e${exponent + dropped}`);
  return value < 0 ? -magnitude : magnitude;
}

/** Shortest text that reads back to the same double, without rounding; -0 is "0". */
export function formatRaw(value: number): string {
  return String(value);
}

export function formatNumber(value: number): string {
  if (!Number.isFinite(value)) throw new Error(OUT_OF_RANGE);
  // String() already writes the shortest round-trip digits in exactly the
  // wanted layout (plain up to 21 integer digits, "0.000…" down to 1e-6,
  // exponent form with an explicit sign otherwise) and prints -0 as "0".
  return String(roundToSignificant(value));
}
