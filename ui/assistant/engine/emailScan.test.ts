import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { replaceEmails } from './emailScan';

const EMAIL = /[\w.+-]+@[\w.-]+\.[a-z]{2,}/gi;
const piece = fc.constantFrom(
  'a',
  'Z',
  '1',
  '_',
  '.',
  '+',
  '-',
  '@',
  ' ',
  'com',
  '.io',
  'ب',
  '@x.',
  'é',
);

describe('replaceEmails', () => {
  it.each([
    ['mail Foo.Bar@Example.COM please', 'mail # please'],
    ['a@b@c.com', 'a@#'],
    ['a@b.cd_e@f.gh', '##'],
    ['x@y.c x@.com x@y..', 'x@y.c x@.com x@y..'],
    ['a@b.c.de.f', '#.f'],
  ])('%j', (text, expected) => {
    expect(replaceEmails(text, '#')).toBe(expected);
  });

  it('replaces exactly what the expression replaces', () => {
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 16 }), (pieces) => {
        const text = pieces.join('');
        expect(replaceEmails(text, '#')).toBe(text.replace(EMAIL, '#'));
      }),
      { numRuns: 5000 },
    );
  });
});
