// Turns the card's choices into one mark for the target page.
import type { Overlay } from '../model/types';
import type { StampingChoices } from './stampingChoices';

export type MarkKind = 'signature' | 'text';

export interface MarkImage {
  png: string;
  width: number;
  height: number;
}

/** How the images are made; the card passes the canvas-backed ones. */
export interface MarkMakers {
  /** Decodes a PNG data URL to learn its pixel size. */
  measure: (png: string) => Promise<{ width: number; height: number }>;
  /** Draws a text stamp (its font already loaded). */
  stamp: (text: string) => Promise<MarkImage>;
}

export const canAddSignature = (choices: StampingChoices): boolean => choices.signature !== null;

export const canAddStamp = (choices: StampingChoices): boolean => choices.stampText.trim() !== '';

export function canAdd(kind: MarkKind, choices: StampingChoices): boolean {
  return kind === 'signature' ? canAddSignature(choices) : canAddStamp(choices);
}

/**
 * The mark to append, with the anchor and width chosen now (later changes leave it where it
 * is), or null when there is no target page or nothing to add.
 */
export async function makeOverlay(
  kind: MarkKind,
  choices: StampingChoices,
  target: number,
  makers: MarkMakers,
): Promise<Overlay | null> {
  if (target < 0 || !canAdd(kind, choices)) return null;
  const { anchor, widthPct } = choices;
  if (kind === 'signature') {
    const png = choices.signature!;
    const { width, height } = await makers.measure(png);
    return { png, w: width, h: height, anchor, widthPct };
  }
  const image = await makers.stamp(choices.stampText.trim());
  return { png: image.png, w: image.width, h: image.height, anchor, widthPct };
}
