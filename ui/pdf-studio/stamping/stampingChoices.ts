// The stamping choices the studio screen holds while it is shown; starting over keeps them.
import type { AnchorId } from '../model/types';

export interface StampingChoices {
  /** The trimmed signature as a PNG data URL, or null before the first stroke / after wiping. */
  signature: string | null;
  stampText: string;
  anchor: AnchorId;
  widthPct: number;
}

export const INITIAL_STAMPING: StampingChoices = {
  signature: null,
  stampText: '',
  anchor: 'br',
  widthPct: 28,
};
