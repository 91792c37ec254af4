// Renders one 220-pixel JPEG thumbnail per page, one page at a time.
import { copyInSteps } from './copyInSteps';
import { pdfEngine, pdfWorker } from './pdfEngine';
import { PasswordNeeded } from '../intake/passwordRules';

export const THUMB_WIDTH = 220;
const THUMB_QUALITY = 0.7;
const ROUNDING_NOISE = 1e-6;

export type PagesProgress = (done: number, total: number) => void;

export interface PdfPages {
  thumbs: string[];
  /** Encrypted, with an opening password or only against changes. */
  encrypted: boolean;
}

/** PDF.js's answer when a password is missing (1) or wrong (2). */
const INCORRECT_PASSWORD = 2;

/** Absolute URLs: the worker resolves them against its own script, not the page. */
function packedFolder(name: string): string {
  return new URL(`/pdfjs/${name}/`, document.baseURI).href;
}

/** Lets the view paint and take input between two pages of a long document. */
function yieldToView(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

export interface PdfPages {
  thumbs: string[];
  /** The document is encrypted, though it opened without a password. */
  encrypted: boolean;
}

export async function loadPdfPages(
  bytes: Uint8Array,
  onProgress?: PagesProgress,
  signal?: AbortSignal,
  password?: string,
): Promise<PdfPages> {
  const pdfjs = await pdfEngine();
  const worker = await pdfWorker();
  // A copy: the worker takes the buffer it is given, and the source keeps its own bytes.
  const data = await copyInSteps(bytes, yieldToView);
  signal?.throwIfAborted();
  const task = pdfjs.getDocument({
    worker,
    data,
    verbosity: 0,
    cMapUrl: packedFolder('cmaps'),
    cMapPacked: true,
    standardFontDataUrl: packedFolder('standard_fonts'),
    // Decoders for JPEG 2000 and JBIG2 scans, and the colour profile for CMYK images.
    wasmUrl: packedFolder('wasm'),
    iccUrl: packedFolder('iccs'),
    isEvalSupported: false,
    ...(password !== undefined ? { password } : {}),
  });
  try {
    const document = await task.promise.catch((error: unknown) => {
      if ((error as { name?: string } | null)?.name !== 'PasswordException') throw error;
      throw new PasswordNeeded((error as { code?: number }).code === INCORRECT_PASSWORD);
    });
    const info = (await document.getMetadata()).info as { EncryptFilterName?: string | null };
    const encrypted = typeof info.EncryptFilterName === 'string';
    const total = document.numPages;
    onProgress?.(0, total);
    const thumbs: string[] = [];
    const canvas = window.document.createElement('canvas');
    for (let number = 1; number <= total; number++) {
      signal?.throwIfAborted();
      const page = await document.getPage(number);
      const natural = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: THUMB_WIDTH / natural.width });
      // Rounded up, but not past 220 for a width that is 220 plus rounding noise.
      canvas.width = Math.ceil(viewport.width - ROUNDING_NOISE);
      canvas.height = Math.ceil(viewport.height - ROUNDING_NOISE);
      await page.render({ canvas, viewport }).promise;
      thumbs.push(canvas.toDataURL('image/jpeg', THUMB_QUALITY));
      page.cleanup();
      onProgress?.(number, total);
      await yieldToView();
    }
    canvas.width = 0;
    canvas.height = 0;
    return { thumbs, encrypted };
  } finally {
    // Frees the parsed document in the worker (which stays for the next file); the studio
    // keeps only the thumbnails.
    await task.destroy();
  }
}
