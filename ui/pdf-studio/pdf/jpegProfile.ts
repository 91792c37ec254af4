// A canvas's JPEG carries an sRGB colour profile. A JPEG without one is read as sRGB all the
// same, and the web view builds a colour transform for every picture that has one: some
// 3-5 ms of each thumbnail's decoding, on every decoding.

const SOS = 0xda;
const APP2 = 0xe2;
const ICC_NAME = 'ICC_PROFILE\0';

/**
 * The JPEG (a binary string, one byte a character) without its ICC profile blocks. Anything
 * that does not read as a JPEG's header comes back as it was.
 */
export function withoutColourProfile(jpeg: string): string {
  if (jpeg.charCodeAt(0) !== 0xff || jpeg.charCodeAt(1) !== 0xd8) return jpeg;
  const kept: string[] = [jpeg.slice(0, 2)];
  let at = 2;
  let dropped = false;
  while (at + 4 <= jpeg.length && jpeg.charCodeAt(at) === 0xff) {
    const marker = jpeg.charCodeAt(at + 1);
    if (marker === SOS) break;
    const end = at + 2 + ((jpeg.charCodeAt(at + 2) << 8) | jpeg.charCodeAt(at + 3));
    if (end > jpeg.length) return jpeg;
    if (marker === APP2 && jpeg.startsWith(ICC_NAME, at + 4)) dropped = true;
    else kept.push(jpeg.slice(at, end));
    at = end;
  }
  if (!dropped) return jpeg;
  kept.push(jpeg.slice(at));
  return kept.join('');
}
