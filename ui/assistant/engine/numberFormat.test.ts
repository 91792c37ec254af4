import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { formatNumber } from './numberFormat';

describe('formatNumber', () => {
  it.each([
    [1 / 3, '0.333333333333'],
    [2 / 3, '0.666666666667'],
    [-2 / 3, '-0.666666666667'],
    [0.1 + 0.2, '0.3'],
    [212, '212'],
    [123456789012345, '123456789012000'],
    [1e21, '1e+21'],
    [123456789e13, '1.23456789e+21'],
    [1e20, '100000000000000000000'],
    [0.000001, '0.000001'],
    [0.0000001, '1e-7'],
    [-0.00000012345, '-1.2345e-7'],
    [-0, '0'],
    [0, '0'],
    // exact ties at the 13th digit go away from zero
    [100000000000.5, '100000000001'],
    [-100000000000.5, '-100000000001'],
    [2.5, '2.5'],
    // written ties whose double lies just below or just above the tie
    [0.1234567890125, '0.123456789012'],
    [1.2345678901235, '1.23456789012'],
    [1.0049999999995, '1.005'],
    [Number.MAX_VALUE, '1.79769313486e+308'],
    [Number.MIN_VALUE, '5e-324'],
    [999999999999.5, '1000000000000'],
  ])('%d -> %s', (value, text) => {
    expect(formatNumber(value)).toBe(text);
  });

  it.each([[Infinity], [-Infinity], [NaN]])('refuses %d', (value) => {
    expect(() => formatNumber(value)).toThrow(new Error('النتيجة خارج النطاق'));
  });

  it('agrees with the exact 12-digit rounding of the platform', () => {
    // toPrecision rounds the exact value with ties upward in magnitude, which is
    // the wanted rule; it serves here as an independent check.
    fc.assert(
      fc.property(fc.double({ noNaN: true, noDefaultInfinity: true }), (value) => {
        expect(formatNumber(value)).toBe(String(Number(value.toPrecision(12))));
      }),
      { numRuns: 2000 },
    );
    // short decimals, many of them written ties at the 13th digit
    const decimal = fc
      .tuple(
        fc.bigInt({ min: -(10n ** 14n), max: 10n ** 14n }),
        fc.integer({ min: -330, max: 300 }),
      )
      .map(([digits, exponent]) => Number(`${digits}e${exponent}`))
      .filter(Number.isFinite);
    fc.assert(
      fc.property(decimal, (value) => {
        expect(formatNumber(value)).toBe(String(Number(value.toPrecision(12))));
      }),
      { numRuns: 2000 },
    );
  });
});
