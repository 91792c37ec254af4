import { describe, expect, it } from 'vitest';
import { stampDirection, stampImageSize } from './stampLayout';

describe('stampDirection', () => {
  it.each([
    ['مُعتمد', 'rtl'],
    ['Approved', 'ltr'],
    ['Approved 2025-03-07', 'ltr'],
    ['Ahmad أحمد', 'rtl'],
    ['٢٠٢٥', 'rtl'], // Arabic-Indic digits sit in the Arabic block
    ['Été — Ω', 'ltr'],
    ['שלום', 'ltr'], // Hebrew is outside the Arabic block
  ])('%s is written %s', (text, direction) => {
    expect(stampDirection(text)).toBe(direction);
  });
});

describe('stampImageSize', () => {
  it.each([
    [100, { width: 132, height: 103 }],
    [100.2, { width: 133, height: 103 }],
    [0, { width: 32, height: 103 }],
  ])('text %s px wide at 64 px gives %o', (measured, size) => {
    expect(stampImageSize(measured)).toEqual(size);
  });

  it('scales with the size', () => {
    expect(stampImageSize(50, 10)).toEqual({ width: 55, height: 16 });
  });
});
