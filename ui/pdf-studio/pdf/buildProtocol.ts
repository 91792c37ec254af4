// Messages between the studio and the thread that writes the document.
import type { PageToWrite } from './buildPdf';
import type { PdfSource } from '../model/types';

export interface BuildRequest {
  pages: PageToWrite[];
  /** The sources of those pages, each with the bytes to write. */
  sources: PdfSource[];
  pageNumbers: boolean;
  /** For tests: the writer never returns once it reaches the source of this name. */
  stallAt?: string;
}

export type BuildReply =
  /** The writer starts on a page of this source; null: on the document as a whole. */
  | { type: 'source'; id: string | null }
  | { type: 'built'; bytes: Uint8Array }
  | { type: 'failed'; detail: string };
