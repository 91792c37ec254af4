// The places a mark can go, in the order the card offers them.
import type { AnchorId } from '../model/types';

export const ANCHORS: readonly { id: AnchorId; label: string }[] = [
  { id: 'bl', label: 'أسفل يسار' },
  { id: 'bc', label: 'أسفل الوسط' },
  { id: 'br', label: 'أسفل يمين' },
  { id: 'tl', label: 'أعلى يسار' },
  { id: 'tr', label: 'أعلى يمين' },
  { id: 'c', label: 'الوسط' },
];

export const MIN_WIDTH_PCT = 8;
export const MAX_WIDTH_PCT = 70;
