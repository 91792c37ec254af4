// The stamp's font, image size and writing direction, apart from the canvas that draws it.

export const STAMP_COLOUR = '#0b1b3a';
export const STAMP_SIZE = 64;
export const STAMP_WEIGHT = 600;
export const STAMP_FAMILIES = '"IBM Plex Sans Arabic", "Noto Naskh Arabic", system-ui, sans-serif';

/** The canvas font of a stamp at this pixel size. */
export function stampFont(size: number = STAMP_SIZE): string {
  return `${STAMP_WEIGHT} ${size}px ${STAMP_FAMILIES}`;
}

/** Right to left as soon as one character of the Arabic block appears. */
export function stampDirection(text: string): 'rtl' | 'ltr' {
  return /[\u0600-\u06ff]/.test(text) ? 'rtl' : 'ltr';
}

/** Image size for text measured this wide: half a size of room across, 1.6 sizes high. */
export function stampImageSize(
  measuredWidth: number,
  size: number = STAMP_SIZE,
): { width: number; height: number } {
  return {
    width: Math.max(1, Math.ceil(measuredWidth + 0.5 * size)),
    height: Math.ceil(1.6 * size),
  };
}
