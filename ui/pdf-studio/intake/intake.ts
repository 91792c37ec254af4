// Reads chosen files into sources and page items. A PDF's pages are listed as soon as the
// document is open (their thumbnails are drawn later, as they come into view). The screen
// applies the result in one step, so the list changes once per intake, not once per file.
import { newItemId } from '../model/ids';
import { judgeImage } from './imageCheck';
import {
  intakeKind,
  notPdfOrImageMessage,
  readingStatus,
  sniffImageFormat,
  unreadableMessage,
} from './intakeRules';
import { PasswordNeeded, type AskPassword } from './passwordRules';
import type { PdfPageItem, PdfSource } from '../model/types';

export interface PageSize {
  width: number;
  height: number;
}

export interface PdfListing {
  sizes: PageSize[];
  /** Encrypted, with an opening password or only against changes. */
  encrypted: boolean;
}

export interface IntakeFile {
  name: string;
  type: string;
  read(): Promise<Uint8Array>;
}

export interface IntakeDeps {
  /**
   * Opens the document for the source `id` (with its password, if it has one) and gives each
   * page's size as a reader sees it, and whether the file is encrypted.
   */
  listPdfPages(id: string, bytes: Uint8Array, password?: string): Promise<PdfListing>;
  /** Without it, a PDF that needs a password is refused like an unreadable one. */
  askPassword?: AskPassword;
  /** An address for the image's bytes; released with `releaseImageUrl`. */
  imageUrl(bytes: Uint8Array, type: string): string;
  releaseImageUrl(url: string): void;
  loadImage(url: string): Promise<{ naturalWidth: number; naturalHeight: number }>;
  /** The image at this address as the view decoded it, encoded again in this format. */
  redrawImage(url: string, format: 'png' | 'jpeg'): Promise<Uint8Array>;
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
        const { sizes, encrypted, password } = await readPdf(id, file.name, bytes, deps);
        result.sources.push({
          id,
          name: file.name,
          kind: 'pdf',
          bytes,
          mime: 'application/pdf',
          ...(encrypted ? { encrypted } : {}),
          ...(password !== undefined ? { password } : {}),
        });
        sizes.forEach((size, index) => result.items.push(newItem(id, index, '', size)));
      } else {
        imageUrl = deps.imageUrl(bytes, file.type);
        const image = await deps.loadImage(imageUrl);
        const source: PdfSource = { id, name: file.name, kind: 'image', bytes, mime: file.type };
        const verdict = await judgeImage(bytes);
        if (verdict === 'refuse') throw new Error('rows of the picture are missing');
        if (verdict === 'redraw') {
          // A JPEG stays a JPEG (a photo), anything else becomes a PNG (it may be transparent).
          const format = sniffImageFormat(bytes) === 'jpeg' ? 'jpeg' : 'png';
          source.redrawn = await deps.redrawImage(imageUrl, format);
        }
        result.sources.push(source);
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

/** The PDF's pages, asking for its password for as long as the one given is wrong. */
async function readPdf(
  id: string,
  name: string,
  bytes: Uint8Array,
  deps: IntakeDeps,
): Promise<PdfListing & { password?: string }> {
  let password: string | undefined;
  for (;;) {
    try {
      const listing = await deps.listPdfPages(id, bytes, password);
      return { ...listing, ...(password !== undefined ? { password } : {}) };
    } catch (error) {
      if (!(error instanceof PasswordNeeded) || !deps.askPassword) throw error;
      const answer = await deps.askPassword(name, error.wrong);
      // Skipped: refused like any file that cannot be read.
      if (answer === null) throw error;
      password = answer;
    }
  }
}
