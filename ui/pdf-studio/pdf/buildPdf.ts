// Writes the output document with pdf-lib. Loaded only when the first export starts.
import {
  degrees,
  PDFDocument,
  rgb,
  StandardFonts,
  type PDFFont,
  type PDFImage,
  type PDFPage,
} from 'pdf-lib';
import {
  anchorPosition,
  imagePageLayout,
  normalizeAngle,
  visualSize,
  visualToPage,
  type QuarterAngle,
} from './geometry';
import { sniffImageFormat } from '../intake/intakeRules';
import { avoidStreamCopies } from './pdfLibCopies';
import type { Overlay, PdfPageItem, PdfSource } from '../model/types';

export interface BuildOptions {
  pageNumbers: boolean;
}

const PAGE_NUMBER_SIZE = 10;
const PAGE_NUMBER_BASELINE = 16;
const PAGE_NUMBER_GREY = rgb(0.35, 0.35, 0.35);

/**
 * The new document's bytes for these pages, in this order. Each PDF source is parsed at
 * most once, however many of its pages are taken.
 */
export async function buildPdf(
  pages: readonly PdfPageItem[],
  sources: ReadonlyMap<string, PdfSource>,
  options: BuildOptions,
): Promise<Uint8Array> {
  avoidStreamCopies();
  const output = await PDFDocument.create();
  const font = await output.embedFont(StandardFonts.Helvetica);
  const loaded = new Map<string, PDFDocument>();
  const overlayImages = new Map<string, PDFImage>();
  const count = pages.length;

  // Pages copied ahead, for the rest of the current run of pages from one PDF.
  let copiedAhead: PDFPage[] = [];

  for (const [position, item] of pages.entries()) {
    const source = sources.get(item.source);
    if (!source) throw new Error(`source ${item.source} is missing`);
    let page: PDFPage;
    if (source.kind === 'pdf') {
      if (copiedAhead.length === 0) {
        let document = loaded.get(source.id);
        if (!document) {
          document = await PDFDocument.load(source.bytes, { ignoreEncryption: true });
          loaded.set(source.id, document);
        }
        copiedAhead = await output.copyPages(document, runOfPages(pages, position));
      }
      page = output.addPage(copiedAhead.shift());
    } else {
      page = await addImagePage(output, source);
    }
    const angle = normalizeAngle(page.getRotation().angle + item.rotation);
    page.setRotation(degrees(angle));
    for (const overlay of item.overlays) {
      let image = overlayImages.get(overlay.png);
      if (!image) {
        image = await output.embedPng(overlay.png);
        overlayImages.set(overlay.png, image);
      }
      drawOverlay(page, angle, image, overlay);
    }
    if (options.pageNumbers) drawPageNumber(page, angle, font, position + 1, count);
  }
  return output.save();
}

/**
 * The page indices of the run that starts at `start`: the following items of the same PDF. One
 * copy call for the run copies what its pages share (fonts, images) once; pdf-lib still makes a
 * separate page for each index, also for a page taken twice.
 */
export function runOfPages(pages: readonly PdfPageItem[], start: number): number[] {
  const source = pages[start]!.source;
  const indices: number[] = [];
  for (let at = start; at < pages.length && pages[at]!.source === source; at++) {
    indices.push(pages[at]!.index);
  }
  return indices;
}

async function addImagePage(output: PDFDocument, source: PdfSource): Promise<PDFPage> {
  // The bytes decide the format: a JPEG under a ".png" name was shown at intake and must export.
  const format = sniffImageFormat(source.bytes) ?? (source.mime === 'image/png' ? 'png' : 'jpeg');
  const image =
    format === 'png' ? await output.embedPng(source.bytes) : await output.embedJpg(source.bytes);
  const layout = imagePageLayout(image.width, image.height);
  const page = output.addPage([layout.pageWidth, layout.pageHeight]);
  page.drawImage(image, { x: layout.x, y: layout.y, width: layout.width, height: layout.height });
  return page;
}

function drawOverlay(page: PDFPage, angle: QuarterAngle, image: PDFImage, overlay: Overlay): void {
  const box = page.getMediaBox();
  const visible = visualSize(box, angle);
  const width = (visible.width * overlay.widthPct) / 100;
  const height = width * (overlay.h / overlay.w);
  const corner = anchorPosition(visible.width, visible.height, width, height, overlay.anchor);
  const at = visualToPage(box, angle, corner.x, corner.y);
  page.drawImage(image, { x: at.x, y: at.y, width, height, rotate: degrees(angle) });
}

function drawPageNumber(
  page: PDFPage,
  angle: QuarterAngle,
  font: PDFFont,
  n: number,
  count: number,
): void {
  const box = page.getMediaBox();
  const visible = visualSize(box, angle);
  const text = `${n} / ${count}`;
  const textWidth = font.widthOfTextAtSize(text, PAGE_NUMBER_SIZE);
  const at = visualToPage(box, angle, (visible.width - textWidth) / 2, PAGE_NUMBER_BASELINE);
  page.drawText(text, {
    x: at.x,
    y: at.y,
    size: PAGE_NUMBER_SIZE,
    font,
    color: PAGE_NUMBER_GREY,
    rotate: degrees(angle),
  });
}
