// Where a page's marks show on its thumbnail: the export's own placement, as percentages of
// the page as seen, so the thumbnail shows them where they will land.
import { anchorPosition } from '../pdf/geometry';
import type { Overlay } from '../model/types';

export interface MarkBox {
  leftPct: number;
  bottomPct: number;
  widthPct: number;
  heightPct: number;
}

export function markBox(overlay: Overlay, visibleWidth: number, visibleHeight: number): MarkBox {
  const w = (visibleWidth * overlay.widthPct) / 100;
  const h = w * (overlay.h / overlay.w);
  const { x, y } = anchorPosition(visibleWidth, visibleHeight, w, h, overlay.anchor);
  return {
    leftPct: (x / visibleWidth) * 100,
    bottomPct: (y / visibleHeight) * 100,
    widthPct: overlay.widthPct,
    heightPct: (h / visibleHeight) * 100,
  };
}

/** The page number's baseline, 16 points above the bottom edge, as a share of the height. */
export const pageNumberBottomPct = (visibleHeight: number) => (16 / visibleHeight) * 100;
