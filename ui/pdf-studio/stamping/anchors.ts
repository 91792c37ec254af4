// The places a mark can go, offered as a small picture of the page: two rows of three, top
// row first, each row in reading order (right to left), so "أعلى يسار" sits at the left.
import type { AnchorId } from '../model/types';

export interface AnchorChoice {
  id: AnchorId;
  label: string;
}

export const ANCHOR_ROWS: readonly (readonly AnchorChoice[])[] = [
  [
    { id: 'tr', label: 'أعلى يمين' },
    { id: 'c', label: 'الوسط' },
    { id: 'tl', label: 'أعلى يسار' },
  ],
  [
    { id: 'br', label: 'أسفل يمين' },
    { id: 'bc', label: 'أسفل الوسط' },
    { id: 'bl', label: 'أسفل يسار' },
  ],
];

export const ANCHORS: readonly AnchorChoice[] = ANCHOR_ROWS.flat();

export const MIN_WIDTH_PCT = 8;
export const MAX_WIDTH_PCT = 70;
