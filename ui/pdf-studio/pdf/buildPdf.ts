// Writes the output document with pdf-lib. Loaded only when the first export starts.
import {
  concatTransformationMatrix,
  degrees,
  PDFDocument,
  popGraphicsState,
  pushGraphicsState,
  rgb,
  StandardFonts,
  type PDFFont,
  type PDFImage,
  type PDFPage,
} from '@cantoo/pdf-lib';
import {
  anchorPosition,
  imagePageLayout,
  normalizeAngle,
  orientedImageMatrix,
  swapsSides,
  visualSize,
  visualToPage,
  type QuarterAngle,
} from './geometry';
import { sniffImageFormat } from '../intake/intakeRules';
import { jpegOrientation } from '../intake/jpegCheck';
import { avoidStreamCopies } from './pdfLibCopies';
import { escapeDecryptedStrings } from './pdfLibStrings';
import { NavigationCarrier } from './navigation';
import type { Overlay, PdfPageItem, PdfSource } from '../model/types';

export interface BuildOptions {
  pageNumbers: boolean;
  /** Told the source of each page before it is written, and null before the document is. */
  onSource?(id: string | null): void;
}

/** What the writer needs of a page item (not its thumbnail or selection). */
export type PageToWrite = Pick<PdfPageItem, 'source' | 'index' | 'rotation' | 'overlays'>;

const PAGE_NUMBER_SIZE = 10;
const PAGE_NUMBER_BASELINE = 16;
const PAGE_NUMBER_GREY = rgb(0.35, 0.35, 0.35);

/**
 * The new document's bytes for these pages, in this order. Each PDF source is parsed at
 * most once, however many of its pages are taken.
 */
export async function buildPdf(
  pages: readonly PageToWrite[],
  sources: ReadonlyMap<string, PdfSource>,
  options: BuildOptions,
): Promise<Uint8Array> {
  avoidStreamCopies();
  escapeDecryptedStrings();
  const output = await PDFDocument.create();
  const font = await output.embedFont(StandardFonts.Helvetica);
  const loaded = new Map<string, PDFDocument>();
  const overlayImages = new Map<string, PDFImage>();
  const count = pages.length;
  const navigation = new NavigationCarrier();

  // Pages copied ahead, for the rest of the current run of pages from one PDF.
  let copiedAhead: PDFPage[] = [];

  for (const [position, item] of pages.entries()) {
    const source = sources.get(item.source);
    if (!source) throw new Error(`source ${item.source} is missing`);
    options.onSource?.(source.id);
    let page: PDFPage;
    if (source.kind === 'pdf') {
      if (copiedAhead.length === 0) {
        let document = loaded.get(source.id);
        if (!document) {
          document = await loadSource(source);
          loaded.set(source.id, document);
        }
        const run = runOfPages(pages, position);
        navigation.prepare(source.id, source.name, document, run);
        copiedAhead = await output.copyPages(document, run);
      }
      page = output.addPage(copiedAhead.shift());
    } else {
      page = await addImagePage(output, source);
    }
    navigation.placed(source.id, item.index, page);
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
  options.onSource?.(null);
  navigation.finish(output, new Map([...sources.values()].map((s) => [s.id, s.name])));
  return output.save();
}

/**
 * The source as pdf-lib reads it. An encrypted one is decrypted with the password it was
 * opened with, or the empty one of a file locked only against changes, so that the output
 * carries no encryption; for other files the password changes nothing.
 */
function loadSource(source: PdfSource): Promise<PDFDocument> {
  return PDFDocument.load(source.bytes, {
    ignoreEncryption: true,
    password: source.password ?? '',
  });
}

/**
 * The page indices of the run that starts at `start`: the following items of the same PDF. One
 * copy call for the run copies what its pages share (fonts, images) once; pdf-lib still makes a
 * separate page for each index, also for a page taken twice.
 */
export function runOfPages(pages: readonly PageToWrite[], start: number): number[] {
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
  // A camera's EXIF turn, which the view applies to the thumbnail, applies to the page too.
  const orientation = format === 'jpeg' ? jpegOrientation(source.bytes) : 1;
  const turned = swapsSides(orientation);
  const layout = imagePageLayout(
    turned ? image.height : image.width,
    turned ? image.width : image.height,
  );
  const page = output.addPage([layout.pageWidth, layout.pageHeight]);
  if (orientation === 1) {
    page.drawImage(image, { x: layout.x, y: layout.y, width: layout.width, height: layout.height });
  } else {
    page.pushOperators(
      pushGraphicsState(),
      concatTransformationMatrix(...orientedImageMatrix(orientation, layout)),
    );
    page.drawImage(image, { x: 0, y: 0, width: 1, height: 1 });
    page.pushOperators(popGraphicsState());
  }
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
