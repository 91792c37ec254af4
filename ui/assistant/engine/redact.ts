import { replaceEmails } from './emailScan';
import { toLatinDigits } from '../text/normalize';

// Keeps e-mail addresses and phone numbers out of the feedback log.

// E-mail addresses: [\w.+-]+@[\w.-]+\.[a-z]{2,}, any case (see emailScan).
// Seven or more digits with any separators between them; the separators after
// the last digit go with the number.
const PHONE_LIKE = /(?:\+?\d[\s()-]*){7,}/g;
const MAX_LENGTH = 500;

export const EMAIL_MASK = '[بريد]';
export const NUMBER_MASK = '[رقم]';

export function redactText(text: string): string {
  return replaceEmails(toLatinDigits(text).toLowerCase(), EMAIL_MASK)
    .replace(PHONE_LIKE, NUMBER_MASK)
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, MAX_LENGTH);
}
