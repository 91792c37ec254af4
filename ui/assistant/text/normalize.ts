// Text normalisers shared by the assistant's rule tables and number readers.

const ARABIC_INDIC_ZERO = 0x0660;
const PERSIAN_ZERO = 0x06f0;

/**
 * Request normal form: ASCII digits, bare alef, no diacritics or tatweel,
 * trimmed. Every rule table of the assistant is written against this form,
 * so nothing else may change here (no case folding, inner spaces kept).
 */
export function normalizeRequest(text: string): string {
  return text
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - ARABIC_INDIC_ZERO))
    .replace(/[\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) - PERSIAN_ZERO))
    .replace(/[\u0622\u0623\u0625]/g, '\u0627')
    .replace(/[\u064b-\u0652\u0640]/g, '')
    .trim();
}

/**
 * Numeric normal form: Arabic-Indic and Persian digits become ASCII and the
 * Arabic decimal separator becomes ".". Everything else, including
 * surrounding white space and the Arabic percent sign, is left untouched.
 */
export function toLatinDigits(text: string): string {
  return text
    .replace(/[\u0660-\u0669]/g, (d) => String(d.charCodeAt(0) - ARABIC_INDIC_ZERO))
    .replace(/[\u06f0-\u06f9]/g, (d) => String(d.charCodeAt(0) - PERSIAN_ZERO))
    .replace(/\u066b/g, '.');
}
