// A name, size or Latin word inside an Arabic sentence must not take part in the sentence's
// bidi ordering, or "جاهز: report.pdf · 90 ك.ب" comes out scrambled. Texts composed as plain
// strings mark such parts with the Unicode isolates; `MixedText` shows them as <bdi>.

const FIRST_STRONG_ISOLATE = '\u2068';
const POP_DIRECTIONAL_ISOLATE = '\u2069';

export function isolate(part: string): string {
  return FIRST_STRONG_ISOLATE + part + POP_DIRECTIONAL_ISOLATE;
}

/** The text cut at the isolates: outside and inside parts alternate, outside first. */
export function isolatedParts(text: string): string[] {
  return text.split(/[\u2068\u2069]/);
}

/** The last path segment, with either separator. */
export function baseName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}
