// An image as the view decoded it, encoded again: what a damaged file is written from.
import { loadImage } from '../../tools-common/loadImage';

const JPEG_QUALITY = 0.92;

export async function redrawImage(url: string, format: 'png' | 'jpeg'): Promise<Uint8Array> {
  const image = await loadImage(url);
  const canvas = document.createElement('canvas');
  // The natural size is the one the view shows, EXIF turn included; drawing applies the turn.
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2-D context');
  if (format === 'jpeg') {
    // A JPEG has no transparency: what the view left undecoded shows white, as on the tile.
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  context.drawImage(image, 0, 0);
  const blob = await new Promise<Blob | null>((done) =>
    canvas.toBlob(done, `image/${format}`, JPEG_QUALITY),
  );
  canvas.width = 0;
  canvas.height = 0;
  if (!blob) throw new Error('the image could not be encoded');
  return new Uint8Array(await blob.arrayBuffer());
}
