// Whether an image page of a written PDF shows what its tile's thumbnail showed: both are cut
// into the same grid of cells and each cell's mean grey level is compared. A blank page, a
// sideways picture or a lost half differ by far more than scaling and re-encoding do.
import { imagePageLayout } from '../../ui/pdf-studio/pdf/geometry';
import { pageInfo, renderPageGray } from './readBack';

export const GRID = 8;

export interface ThumbnailGrid {
  width: number;
  height: number;
  cells: number[];
}

/**
 * Page-side async function body: the grid of every tile thumbnail, in list order, drawn over
 * white as the tile shows it.
 */
export const THUMBNAIL_GRIDS = `
  const grid = ${GRID};
  const out = [];
  // Thumbnails follow the listing: wait until every tile shows its drawing.
  for (let t = 0; t < 600 && document.querySelector('.page-tile-placeholder'); t++)
    await new Promise((resolve) => setTimeout(resolve, 100));
  for (const image of document.querySelectorAll('img.page-tile-thumb')) {
    image.loading = 'eager';
    // WebKit rejects this for a picture it could not decode; the drawing then shows it.
    await image.decode().catch(() => undefined);
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const sums = new Array(grid * grid).fill(0);
    const counts = new Array(grid * grid).fill(0);
    for (let y = 0; y < canvas.height; y++)
      for (let x = 0; x < canvas.width; x++) {
        const i = (y * canvas.width + x) * 4;
        const cell = Math.floor((y * grid) / canvas.height) * grid + Math.floor((x * grid) / canvas.width);
        sums[cell] += 0.299 * data[i] + 0.587 * data[i + 1] + 0.114 * data[i + 2];
        counts[cell] += 1;
      }
    out.push({ width: canvas.width, height: canvas.height, cells: sums.map((s, c) => s / counts[c]) });
  }
  return out;`;

/** The grid of the picture on an image page, placed as the studio places a picture of that size. */
export function pageGrid(pdf: Uint8Array, page: number, shown: ThumbnailGrid): number[] {
  const DPI = 72;
  const px = (points: number) => (points * DPI) / 72;
  const info = pageInfo(pdf)[page - 1]!;
  const layout = imagePageLayout(shown.width, shown.height);
  const image = renderPageGray(pdf, page, DPI);
  const left = px(layout.x);
  const top = px(info.height - layout.y - layout.height);
  const width = px(layout.width);
  const height = px(layout.height);
  const sums = new Array<number>(GRID * GRID).fill(0);
  const counts = new Array<number>(GRID * GRID).fill(0);
  // One pixel in from the edges, where the picture blends with the page.
  for (let y = Math.ceil(top) + 1; y < Math.floor(top + height) - 1; y++)
    for (let x = Math.ceil(left) + 1; x < Math.floor(left + width) - 1; x++) {
      const cell =
        Math.floor(((y - top) * GRID) / height) * GRID + Math.floor(((x - left) * GRID) / width);
      sums[cell]! += image.data[y * image.width + x]!;
      counts[cell]! += 1;
    }
  return sums.map((s, c) => s / counts[c]!);
}

/** Mean difference of grey level per cell, 0 to 255. */
export function gridDistance(a: readonly number[], b: readonly number[]): number {
  return a.reduce((sum, value, i) => sum + Math.abs(value - b[i]!), 0) / a.length;
}

/** How far the page's picture is from its thumbnail, and how much the thumbnail itself varies. */
export function compareWithThumbnail(pdf: Uint8Array, page: number, shown: ThumbnailGrid) {
  const cells = pageGrid(pdf, page, shown);
  return {
    distance: gridDistance(cells, shown.cells),
    contrast: Math.max(...shown.cells) - Math.min(...shown.cells),
  };
}
