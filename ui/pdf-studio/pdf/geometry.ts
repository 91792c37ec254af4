// Page arithmetic of the export: angles, the visible page, mark placement and image pages.
import type { AnchorId } from '../model/types';

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type QuarterAngle = 0 | 90 | 180 | 270;

/** Nearest multiple of 90 (halves upward), brought into 0…359. */
export function normalizeAngle(angle: number): QuarterAngle {
  const quarters = Math.floor(angle / 90 + 0.5);
  const turned = (((quarters * 90) % 360) + 360) % 360;
  return turned as QuarterAngle;
}

/** Width and height of the page as a reader sees it. */
export function visualSize(box: Box, angle: QuarterAngle): { width: number; height: number } {
  return angle === 90 || angle === 270
    ? { width: box.height, height: box.width }
    : { width: box.width, height: box.height };
}

export const MARK_MARGIN = 28;

/** Lower-left corner of a w × h mark at the anchor, in the page as seen. */
export function anchorPosition(
  visibleWidth: number,
  visibleHeight: number,
  w: number,
  h: number,
  anchor: AnchorId,
  margin: number = MARK_MARGIN,
): { x: number; y: number } {
  const left = margin;
  const right = visibleWidth - w - margin;
  const centreX = (visibleWidth - w) / 2;
  const bottom = margin;
  const top = visibleHeight - h - margin;
  switch (anchor) {
    case 'bl':
      return { x: left, y: bottom };
    case 'bc':
      return { x: centreX, y: bottom };
    case 'br':
      return { x: right, y: bottom };
    case 'tl':
      return { x: left, y: top };
    case 'tr':
      return { x: right, y: top };
    case 'c':
      return { x: centreX, y: (visibleHeight - h) / 2 };
  }
}

/** A point of the page as seen, in the page's own unrotated space. */
export function visualToPage(
  box: Box,
  angle: QuarterAngle,
  vx: number,
  vy: number,
): { x: number; y: number } {
  const { x: x0, y: y0, width: bw, height: bh } = box;
  switch (angle) {
    case 0:
      return { x: x0 + vx, y: y0 + vy };
    case 90:
      return { x: x0 + bw - vy, y: y0 + vx };
    case 180:
      return { x: x0 + bw - vx, y: y0 + bh - vy };
    case 270:
      return { x: x0 + vy, y: y0 + bh - vx };
  }
}

export const A4_SHORT = 595.28;
export const A4_LONG = 841.89;
const IMAGE_PAGE_MARGIN = 20;
const MAX_IMAGE_SCALE = 1.5;

export interface ImagePageLayout {
  pageWidth: number;
  pageHeight: number;
  x: number;
  y: number;
  width: number;
  height: number;
}

/** An image of w × h pixels centred on A4, turned landscape for wide images, never enlarged past 1.5×. */
export function imagePageLayout(w: number, h: number): ImagePageLayout {
  const landscape = w > h;
  const pageWidth = landscape ? A4_LONG : A4_SHORT;
  const pageHeight = landscape ? A4_SHORT : A4_LONG;
  const scale = Math.min(
    (pageWidth - 2 * IMAGE_PAGE_MARGIN) / w,
    (pageHeight - 2 * IMAGE_PAGE_MARGIN) / h,
    MAX_IMAGE_SCALE,
  );
  const width = w * scale;
  const height = h * scale;
  return {
    pageWidth,
    pageHeight,
    x: (pageWidth - width) / 2,
    y: (pageHeight - height) / 2,
    width,
    height,
  };
}

/** A point of the picture as the view shows it (y downwards, 0…1) from the stored one (u, v). */
const SHOWN: Readonly<Record<number, (u: number, v: number) => [number, number]>> = {
  1: (u, v) => [u, v],
  2: (u, v) => [1 - u, v],
  3: (u, v) => [1 - u, 1 - v],
  4: (u, v) => [u, 1 - v],
  5: (u, v) => [v, u],
  6: (u, v) => [1 - v, u],
  7: (u, v) => [1 - v, 1 - u],
  8: (u, v) => [v, 1 - u],
};

/** Whether an EXIF orientation swaps the picture's width and height. */
export const swapsSides = (orientation: number) => orientation >= 5 && orientation <= 8;

/**
 * The PDF matrix [a b c d e f] that draws an image's unit square into `box` turned and
 * mirrored as its EXIF orientation says, so that the page shows what the view shows.
 */
export function orientedImageMatrix(
  orientation: number,
  box: Pick<Box, 'x' | 'y' | 'width' | 'height'>,
): [number, number, number, number, number, number] {
  const shown = SHOWN[orientation] ?? SHOWN[1]!;
  // Image space (p, q) has q upwards: the stored picture's point (u, v) is (p, 1 − q).
  const [x0, y0] = shown(0, 1);
  const [xp, yp] = shown(1, 1);
  const [xq, yq] = shown(0, 0);
  const pageX = (x: number) => box.x + box.width * x;
  const pageY = (y: number) => box.y + box.height * (1 - y);
  return [
    pageX(xp) - pageX(x0),
    pageY(yp) - pageY(y0),
    pageX(xq) - pageX(x0),
    pageY(yq) - pageY(y0),
    pageX(x0),
    pageY(y0),
  ];
}
