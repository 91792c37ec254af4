import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { matchConversionShape } from './conversionShape';

const SHAPE = /^(-?\d+(?:\.\d+)?)\s*(.*?)\s+(?:إلى|الى|بـ|ب)\s*(.+)$/;

function byExpression(text: string) {
  const match = SHAPE.exec(text);
  return match ? { amount: match[1], from: match[2], to: match[3] } : null;
}

// Pieces that exercise every branch: numbers, white space of several kinds,
// line breaks, the connectors and parts of them, and unit words.
const piece = fc.constantFrom(
  '1',
  '25',
  '-3',
  '.',
  '4.5',
  ' ',
  '  ',
  '\t',
  '\u00a0',
  '\n',
  '\r',
  '\u2028',
  'إلى',
  'الى',
  'بـ',
  'ب',
  'ـ',
  'ا',
  'ل',
  'ى',
  'كم',
  'ميل',
  'x',
  'درجة',
);

describe('matchConversionShape', () => {
  it.each([
    ['2 كم الى ميل', { amount: '2', from: 'كم', to: 'ميل' }],
    ['100 درجة مئوية الى فهرنهايت', { amount: '100', from: 'درجة مئوية', to: 'فهرنهايت' }],
    ['-40 م بـ ف', { amount: '-40', from: 'م', to: 'ف' }],
    ['5 ب ب', { amount: '5', from: '', to: 'ب' }],
    ['5 كم\nالى ميل', { amount: '5', from: 'كم', to: 'ميل' }],
    ['5 كم الى\nميل', { amount: '5', from: 'كم', to: 'ميل' }],
    ['5 كم الى م\nل', null],
    ['كم 5 الى ميل', null],
  ])('%j', (text, expected) => {
    expect(matchConversionShape(text)).toEqual(expected);
  });

  it('captures exactly what the expression captures', () => {
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 12 }), (pieces) => {
        const text = pieces.join('');
        expect(matchConversionShape(text)).toEqual(byExpression(text));
      }),
      { numRuns: 5000 },
    );
  });

  it('answers at once on long runs of white space', () => {
    // The backtracking expression needs minutes here; the test time-out catches a relapse.
    const text = '1' + ' '.repeat(1500) + 'ب' + ' '.repeat(1500) + '\n';
    expect(matchConversionShape(text)).toBeNull();
  });
});
