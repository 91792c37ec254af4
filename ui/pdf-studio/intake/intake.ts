// Reads chosen files into sources and page items. The screen applies the result in one
// step, so the list changes once per intake, not once per file.
import { newItemId } from '../model/ids';
import { intakeKind, notPdfOrImageMessage, readingStatus, unreadableMessage } from './intakeRules';
import type { PagesProgress } from '../pdf/loadPdfPages';
import type { PdfPageItem, PdfSource } from '../model/types';

export interface IntakeFile {
  name: string;
  type: string;
  read(): Promise<Uint8Array>;
}

export interface IntakeDeps {
  loadPdfPages(bytes: Uint8Array, onProgress?: PagesProgress): Promise<string[]>;
  /** An address for the image's bytes; released with `releaseImageUrl`. */
  imageUrl(bytes: Uint8Array, type: string): string;
  releaseImageUrl(url: string): void;
  loadImage(url: string): Promise<unknown>;
  setStatus(text: string): void;
  onProgress?(name: string, done: number, total: number): void;
}

export interface IntakeResult {
  sources: PdfSource[];
  items: PdfPageItem[];
  /** The last failure's message, or empty. */
  error: string;
}

function newItem(source: string, index: number, thumb: string): PdfPageItem {
  return { key: newItemId(), source, index, rotation: 0, thumb, overlays: [], selected: false };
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
        const thumbs = await deps.loadPdfPages(bytes, (done, total) =>
          deps.onProgress?.(file.name, done, total),
        );
        result.sources.push({ id, name: file.name, kind: 'pdf', bytes, mime: 'application/pdf' });
        thumbs.forEach((thumb, index) => result.items.push(newItem(id, index, thumb)));
      } else {
        imageUrl = deps.imageUrl(bytes, file.type);
        await deps.loadImage(imageUrl);
        result.sources.push({ id, name: file.name, kind: 'image', bytes, mime: file.type });
        result.items.push(newItem(id, 0, imageUrl));
      }
    } catch (error) {
      if (imageUrl !== undefined) deps.releaseImageUrl(imageUrl);
      console.error('file intake failed', file.name, error);
      result.error = unreadableMessage(file.name);
    }
  }
  return result;
}
