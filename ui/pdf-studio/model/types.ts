// The studio's records: one source per file read, one item per page in the list.

export type SourceKind = 'pdf' | 'image';

export interface PdfSource {
  id: string;
  name: string;
  kind: SourceKind;
  bytes: Uint8Array;
  mime: string;
}

export type AnchorId = 'bl' | 'bc' | 'br' | 'tl' | 'tr' | 'c';

export interface Overlay {
  png: string;
  w: number;
  h: number;
  anchor: AnchorId;
  widthPct: number;
}

export interface PdfPageItem {
  key: string;
  source: string;
  index: number;
  rotation: number;
  /** An image's own object URL; empty for a PDF page, whose thumbnail is drawn when needed. */
  thumb: string;
  /** The page as a reader sees it (after its own rotation): points for a PDF, pixels for an image. */
  width: number;
  height: number;
  overlays: Overlay[];
  selected: boolean;
}

export interface ExportResult {
  /** The new document, kept as bytes (see `FileContent`). */
  content: { bytes: Uint8Array; type: string };
  name: string;
}
