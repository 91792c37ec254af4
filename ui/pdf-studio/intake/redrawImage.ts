// An image as the view decoded it, encoded again: what a damaged file is written from. One
// the view shows nothing of is refused instead.
import { loadImage } from '../../tools-common/loadImage';

const JPEG_QUALITY = 0.92;
const PROBE_SIZE = 32;

/**
 * Whether the view draws anything of the picture. WebKit reports a PNG or JPEG cut short as
 * loaded, at its full size, but draws nothing of it, except that its very first drawing of
 * such a picture can come out filled: the second one is the one that counts.
 */
function drawsSomething(image: HTMLImageElement): boolean {
  const probe = document.createElement('canvas');
  probe.width = PROBE_SIZE;
  probe.height = PROBE_SIZE;
  const context = probe.getContext('2d', { willReadFrequently: true });
  if (!context) return false;
  context.drawImage(image, 0, 0, PROBE_SIZE, PROBE_SIZE);
  context.clearRect(0, 0, PROBE_SIZE, PROBE_SIZE);
  context.drawImage(image, 0, 0, PROBE_SIZE, PROBE_SIZE);
  const { data } = context.getImageData(0, 0, PROBE_SIZE, PROBE_SIZE);
  for (let alpha = 3; alpha < data.length; alpha += 4) if (data[alpha] !== 0) return true;
  return false;
}

export async function redrawImage(url: string, format: 'png' | 'jpeg'): Promise<Uint8Array> {
  const image = await loadImage(url);
  if (!drawsSomething(image)) throw new Error('the view decoded nothing of the picture');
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
