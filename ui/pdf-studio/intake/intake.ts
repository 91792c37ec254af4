// Reads chosen files into sources and page items. A PDF's pages are listed as soon as the
// document is open (their thumbnails are drawn later, as they come into view). The screen
// applies the result in one step, so the list changes once per intake, not once per file.
import { newItemId } from '../model/ids';
import { intakeKind, notPdfOrImageMessage, readingStatus, unreadableMessage } from './intakeRules';
import type { PdfPageItem, PdfSource } from '../model/types';

export interface PageSize {
  width: number;
  height: number;
}

export interface IntakeFile {
  name: string;
  type: string;
  read(): Promise<Uint8Array>;
}

export interface IntakeDeps {
  /** Opens the document for the source `id` and gives each page's size as a reader sees it. */
  listPdfPages(id: string, bytes: Uint8Array): Promise<PageSize[]>;
  /** An address for the image's bytes; released with `releaseImageUrl`. */
  imageUrl(bytes: Uint8Array, type: string): string;
  releaseImageUrl(url: string): void;
  loadImage(url: string): Promise<{ naturalWidth: number; naturalHeight: number }>;
  setStatus(text: string): void;
}

export interface IntakeResult {
  sources: PdfSource[];
  items: PdfPageItem[];
  /** The last failure's message, or empty. */
  error: string;
}

function newItem(source: string, index: number, thumb: string, size: PageSize): PdfPageItem {
  return {
    key: newItemId(),
    source,
    index,
    rotation: 0,
    thumb,
    width: size.width,
    height: size.height,
    overlays: [],
    selected: false,
  };
}

export async function readFiles(
  files: readonly IntakeFile[],
  deps: IntakeDeps,
): Promise<IntakeResult> {
  const result: IntakeResult = { sources: [], items: [], error: '' };
  for (const file of files) {
    deps.setStatus(readingStatus(file.name));
    const kind = intakeKind(file.name, file.type);
    if (kind === 'refused') {
      result.error = notPdfOrImageMessage(file.name);
      continue;
    }
    let imageUrl: string | undefined;
    try {
      const bytes = await file.read();
      const id = newItemId();
      if (kind === 'pdf') {
        const sizes = await deps.listPdfPages(id, bytes);
        result.sources.push({ id, name: file.name, kind: 'pdf', bytes, mime: 'application/pdf' });
        sizes.forEach((size, index) => result.items.push(newItem(id, index, '', size)));
      } else {
        imageUrl = deps.imageUrl(bytes, file.type);
        const image = await deps.loadImage(imageUrl);
        result.sources.push({ id, name: file.name, kind: 'image', bytes, mime: file.type });
        const size = { width: image.naturalWidth, height: image.naturalHeight };
        result.items.push(newItem(id, 0, imageUrl, size));
      }
    } catch (error) {
      if (imageUrl !== undefined) deps.releaseImageUrl(imageUrl);
      console.error('file intake failed', file.name, error);
      result.error = unreadableMessage(file.name);
    }
  }
  return result;
}
