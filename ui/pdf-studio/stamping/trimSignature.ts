// The signature image: the surface cut down to its ink, with a transparent background.
import { inkBounds } from './inkBounds';

/** PNG data URL of the drawn part of the surface (the whole surface when nothing is drawn). */
export function trimSignature(surface: HTMLCanvasElement): string {
  const context = surface.getContext('2d');
  if (!context || surface.width === 0 || surface.height === 0)
    return surface.toDataURL('image/png');
  const pixels = context.getImageData(0, 0, surface.width, surface.height);
  const bounds = inkBounds(pixels.data, surface.width, surface.height);
  if (!bounds) return surface.toDataURL('image/png');
  const trimmed = document.createElement('canvas');
  trimmed.width = bounds.width;
  trimmed.height = bounds.height;
  const target = trimmed.getContext('2d');
  if (!target) return surface.toDataURL('image/png');
  // putImageData copies the pixels as they are: no smoothing, no premultiplication drift.
  target.putImageData(
    pixels,
    -bounds.x,
    -bounds.y,
    bounds.x,
    bounds.y,
    bounds.width,
    bounds.height,
  );
  return trimmed.toDataURL('image/png');
}
