// Reads chosen files into sources and page items. The screen applies the result in one
// step, so the list changes once per intake, not once per file.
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
import type { PagesProgress, PdfPages } from '../pdf/loadPdfPages';
import type { PdfPageItem, PdfSource } from '../model/types';

export interface IntakeFile {
  name: string;
  type: string;
  read(): Promise<Uint8Array>;
}

export interface IntakeDeps {
  loadPdfPages(bytes: Uint8Array, onProgress?: PagesProgress, password?: string): Promise<PdfPages>;
  /** Without it, a PDF that needs a password is refused like an unreadable one. */
  askPassword?: AskPassword;
  /** An address for the image's bytes; released with `releaseImageUrl`. */
  imageUrl(bytes: Uint8Array, type: string): string;
  releaseImageUrl(url: string): void;
  loadImage(url: string): Promise<unknown>;
  /** The image at this address as the view decoded it, encoded again in this format. */
  redrawImage(url: string, format: 'png' | 'jpeg'): Promise<Uint8Array>;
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
        const { thumbs, encrypted, password } = await readPdf(file.name, bytes, deps);
        result.sources.push({
          id,
          name: file.name,
          kind: 'pdf',
          bytes,
          mime: 'application/pdf',
          ...(encrypted ? { encrypted } : {}),
          ...(password !== undefined ? { password } : {}),
        });
        thumbs.forEach((thumb, index) => result.items.push(newItem(id, index, thumb)));
      } else {
        imageUrl = deps.imageUrl(bytes, file.type);
        await deps.loadImage(imageUrl);
        const source: PdfSource = { id, name: file.name, kind: 'image', bytes, mime: file.type };
        const verdict = await judgeImage(bytes);
        if (verdict === 'refuse') throw new Error('rows of the picture are missing');
        if (verdict === 'redraw') {
          // A JPEG stays a JPEG (a photo), anything else becomes a PNG (it may be transparent).
          const format = sniffImageFormat(bytes) === 'jpeg' ? 'jpeg' : 'png';
          source.redrawn = await deps.redrawImage(imageUrl, format);
        }
        result.sources.push(source);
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

/** The PDF's pages, asking for its password for as long as the one given is wrong. */
async function readPdf(
  name: string,
  bytes: Uint8Array,
  deps: IntakeDeps,
): Promise<PdfPages & { password?: string }> {
  let password: string | undefined;
  for (;;) {
    try {
      const pages = await deps.loadPdfPages(
        bytes,
        (done, total) => deps.onProgress?.(name, done, total),
        password,
      );
      return { ...pages, password };
    } catch (error) {
      if (!(error instanceof PasswordNeeded) || !deps.askPassword) throw error;
      const answer = await deps.askPassword(name, error.wrong);
      // Skipped: refused like any file that cannot be read.
      if (answer === null) throw error;
      password = answer;
    }
  }
}
