// Finds e-mail addresses as the expression
//   /[\w.+-]+@[\w.-]+\.[a-z]{2,}/gi
// would, leftmost first and without overlap, in linear time: the expression
// itself rescans a long run of name characters from every position in it.

const isWord = (code: number) =>
  (code >= 0x30 && code <= 0x39) ||
  (code >= 0x41 && code <= 0x5a) ||
  (code >= 0x61 && code <= 0x7a) ||
  code === 0x5f;
const isLetter = (code: number) => (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a);
const isNameChar = (code: number) =>
  isWord(code) || code === 0x2e || code === 0x2b || code === 0x2d;
const isDomainChar = (code: number) => isWord(code) || code === 0x2e || code === 0x2d;

/** End of the address whose domain starts at `start`, or -1. */
function domainEnd(text: string, start: number): number {
  let runEnd = start;
  while (runEnd < text.length && isDomainChar(text.charCodeAt(runEnd))) runEnd += 1;
  // The last "." (after at least one domain character) followed by two letters.
  for (let dot = runEnd - 1; dot > start; dot -= 1) {
    if (
      text.charCodeAt(dot) === 0x2e &&
      isLetter(text.charCodeAt(dot + 1)) &&
      isLetter(text.charCodeAt(dot + 2))
    ) {
      let end = dot + 3;
      while (end < text.length && isLetter(text.charCodeAt(end))) end += 1;
      return end;
    }
  }
  return -1;
}

export function replaceEmails(text: string, mask: string): string {
  let result = '';
  let copied = 0;
  let i = 0;
  while (i < text.length) {
    if (!isNameChar(text.charCodeAt(i))) {
      i += 1;
      continue;
    }
    let nameEnd = i;
    while (nameEnd < text.length && isNameChar(text.charCodeAt(nameEnd))) nameEnd += 1;
    // Every start inside this run shares its "@" and domain, so one test serves them all.
    const end = text.charCodeAt(nameEnd) === 0x40 ? domainEnd(text, nameEnd + 1) : -1;
    if (end < 0) {
      i = nameEnd;
      continue;
    }
    result += text.slice(copied, i) + mask;
    copied = end;
    i = end;
  }
  return result + text.slice(copied);
}
