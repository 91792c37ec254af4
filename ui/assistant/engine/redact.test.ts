import { describe, expect, it } from 'vitest';
import { redactText } from './redact';

describe('redactText', () => {
  it.each([
    ['Mail Foo.Bar+x@Example.COM please', 'mail [بريد] please'],
    ['اتصل ٠٥٠١٢٣٤٥٦٧ الان', 'اتصل [رقم]الان'],
    ['+966 (50) 123-4567 hi', '[رقم]hi'],
    ['رقمي 123456 فقط', 'رقمي 123456 فقط'],
    ['موعدي 2024-01-01 صباحا', 'موعدي [رقم]صباحا'],
    ['a@b.c is too short a domain', 'a@b.c is too short a domain'],
    ['  كثير\t\n من   الفراغ\u00a0 ', 'كثير من الفراغ'],
  ])('%j', (input, expected) => {
    expect(redactText(input)).toBe(expected);
  });

  it('cuts after the first 500 code units', () => {
    expect(redactText('x'.repeat(600))).toBe('x'.repeat(500));
    expect(redactText('ب'.repeat(300) + ' ' + 'ج'.repeat(300))).toBe(
      'ب'.repeat(300) + ' ' + 'ج'.repeat(199),
    );
  });

  it('masks before cutting, so a number on the boundary is never half shown', () => {
    const text = 'a'.repeat(495) + ' 0501234567';
    expect(redactText(text)).toBe('a'.repeat(495) + ' [رقم');
  });
});
