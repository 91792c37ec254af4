// pdf-lib copies every stream's bytes three times on a merge: when it parses a source, when
// it copies a page, and byte by byte into the output. For a 36 MB merge of scans that was
// about 70 MB of extra memory and most of the export's time. Neither the parsed sources nor
// the copied pages ever change a raw stream's bytes, so they can view the source's bytes, and
// the output can take each stream in one block copy.
import { PDFParser, PDFRawStream, PDFStream } from '@cantoo/pdf-lib';

interface ByteStreamLike {
  bytes: Uint8Array;
  slice(start: number, end: number): Uint8Array;
}

type CopyBytesInto = (this: PDFStream, buffer: Uint8Array, offset: number) => number;

const STREAM_START = [...'\nstream\n'].map((c) => c.charCodeAt(0));
const STREAM_END = [...'\nendstream'].map((c) => c.charCodeAt(0));

let applied = false;

export function avoidStreamCopies(): void {
  if (applied) return;
  applied = true;

  // The parser keeps its input in a ByteStream, which pdf-lib does not export.
  const probe = PDFParser.forBytesWithOptions(new Uint8Array(0)) as unknown as {
    bytes: ByteStreamLike;
  };
  const byteStream = Object.getPrototypeOf(probe.bytes) as ByteStreamLike;
  byteStream.slice = function slice(this: ByteStreamLike, start: number, end: number) {
    return this.bytes.subarray(start, end);
  };

  PDFRawStream.prototype.clone = function clone(this: PDFRawStream, context) {
    return PDFRawStream.of(this.dict.clone(context), this.contents);
  };

  const copyBytesInto: CopyBytesInto = function copyBytesInto(buffer, offset) {
    this.updateDict();
    const initialOffset = offset;
    offset += this.dict.copyBytesInto(buffer, offset);
    buffer.set(STREAM_START, offset);
    offset += STREAM_START.length;
    const contents = this.getContents();
    buffer.set(contents, offset);
    offset += contents.length;
    buffer.set(STREAM_END, offset);
    offset += STREAM_END.length;
    return offset - initialOffset;
  };
  PDFStream.prototype.copyBytesInto = copyBytesInto;
}
