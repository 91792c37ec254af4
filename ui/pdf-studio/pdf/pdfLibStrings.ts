// pdf-lib keeps a decrypted literal string as its raw bytes, but writes and decodes it as if
// it were still escaped: a decrypted "(", ")" or "\" (common inside UTF-16 text such as
// Arabic titles) broke the written file. The decrypted bytes are escaped as they are read.
import { PDFObjectParser, PDFString, type PDFRef } from '@cantoo/pdf-lib';

type ParseString = (this: ParserLike, ref?: PDFRef) => PDFString;
interface ParserLike {
  cryptoFactory?: unknown;
  parseString: ParseString;
}

let applied = false;

/** The literal-string form of raw bytes held one per character. */
export function escapeLiteral(raw: string): string {
  return raw.replace(/[\\()\r]/g, (c) => (c === '\r' ? '\\r' : `\\${c}`));
}

export function escapeDecryptedStrings(): void {
  if (applied) return;
  applied = true;
  const proto = PDFObjectParser.prototype as unknown as ParserLike;
  const parseString = proto.parseString;
  proto.parseString = function parseDecrypted(this: ParserLike, ref?: PDFRef) {
    const parsed = parseString.call(this, ref);
    if (!this.cryptoFactory || !ref) return parsed;
    return PDFString.of(escapeLiteral(parsed.asString()));
  };
}
