import { toLatinDigits } from './normalize';

// Keeps e-mail addresses and phone numbers out of the feedback log.

const EMAIL = /[\w.+-]+@[\w.-]+\.[a-z]{2,}/gi;
// Seven or more digits with any separators between them; the separators after
// the last digit go with the number.
const PHONE_LIKE = /(?:\+?\d[\s()-]*){7,}/g;
const MAX_LENGTH = 500;

export const EMAIL_MASK = '[بريد]';
export const NUMBER_MASK = '[رقم]';

export function redactText(text: string): string {
  return toLatinDigits(text)
    .toLowerCase()
    .replace(EMAIL, EMAIL_MASK)
    .replace(PHONE_LIKE, NUMBER_MASK)
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, MAX_LENGTH);
}
