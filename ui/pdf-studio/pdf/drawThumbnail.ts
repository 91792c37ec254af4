// One page drawn as a 220-pixel-wide JPEG, the way a reader would show it (its own rotation
// applied).
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { withoutColourProfile } from './jpegProfile';

export const THUMB_WIDTH = 220;
const THUMB_QUALITY = 0.7;
const ROUNDING_NOISE = 1e-6;

export interface DrawnPage {
  /** A JPEG data URL: shown without a round trip through the network process, as a blob's is. */
  url: string;
  width: number;
  height: number;
}

const JPEG_PREFIX = 'data:image/jpeg;base64,';

function jpegDataUrl(canvas: HTMLCanvasElement): string {
  const url = canvas.toDataURL('image/jpeg', THUMB_QUALITY);
  if (!url.startsWith(JPEG_PREFIX)) return url;
  return JPEG_PREFIX + btoa(withoutColourProfile(atob(url.slice(JPEG_PREFIX.length))));
}

/** Also draws the large view of a page, at a wider `width`. */
export async function drawThumbnail(
  document: PDFDocumentProxy,
  index: number,
  width: number = THUMB_WIDTH,
): Promise<DrawnPage> {
  const page = await document.getPage(index + 1);
  try {
    const natural = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale: width / natural.width });
    const canvas = window.document.createElement('canvas');
    // Rounded up, but not past the width for a width plus rounding noise.
    canvas.width = Math.ceil(viewport.width - ROUNDING_NOISE);
    canvas.height = Math.ceil(viewport.height - ROUNDING_NOISE);
    try {
      await page.render({ canvas, viewport }).promise;
      const url = jpegDataUrl(canvas);
      return { url, width: canvas.width, height: canvas.height };
    } finally {
      canvas.width = 0;
      canvas.height = 0;
    }
  } finally {
    page.cleanup();
  }
}
