// Draws a text stamp into a PNG with a transparent background.
import { STAMP_COLOUR, STAMP_SIZE, stampDirection, stampFont, stampImageSize } from './stampLayout';

export interface StampImage {
  png: string;
  width: number;
  height: number;
}

const PRIMARY_FAMILY = '"IBM Plex Sans Arabic"';

/**
 * Fetches the stamp face for these characters before anything is drawn with it, so the
 * first stamp never falls back to another family. A failure leaves the fallback families.
 */
export async function loadStampFont(text: string, size: number = STAMP_SIZE): Promise<void> {
  try {
    await document.fonts.load(`600 ${size}px ${PRIMARY_FAMILY}`, text);
  } catch (error) {
    console.warn('stamp font did not load', error);
  }
}

export function renderStampText(
  text: string,
  colour: string = STAMP_COLOUR,
  size: number = STAMP_SIZE,
): StampImage {
  const canvas = document.createElement('canvas');
  const probe = canvas.getContext('2d');
  if (!probe) throw new Error('canvas');
  probe.font = stampFont(size);
  const { width, height } = stampImageSize(probe.measureText(text).width, size);
  canvas.width = width;
  canvas.height = height;
  // Resizing resets the context, so the font is set again before drawing.
  const context = canvas.getContext('2d');
  if (!context) throw new Error('canvas');
  const direction = stampDirection(text);
  canvas.dir = direction;
  context.font = stampFont(size);
  context.direction = direction;
  context.fillStyle = colour;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText(text, width / 2, height / 2);
  return { png: canvas.toDataURL('image/png'), width, height };
}
