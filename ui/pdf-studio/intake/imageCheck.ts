// What intake does with an image that the view has decoded: keep its bytes for the export,
// write it from the decoded pixels instead, or refuse it.
import { checkJpeg } from './jpegCheck';
import { checkPng } from './pngCheck';
import { sniffImageFormat } from './intakeRules';

/**
 * `keep`: the bytes are whole and are written as they are. `redraw`: the view shows the whole
 * picture but the bytes are damaged (cut short, a wrong checksum) or not PNG or JPEG at all,
 * so the export writes what the view decoded. `refuse`: rows of the picture are missing.
 */
export type ImageVerdict = 'keep' | 'redraw' | 'refuse';

export async function judgeImage(bytes: Uint8Array): Promise<ImageVerdict> {
  switch (sniffImageFormat(bytes)) {
    case 'png': {
      const png = await checkPng(bytes);
      if (png.intact) return 'keep';
      return png.complete ? 'redraw' : 'refuse';
    }
    case 'jpeg':
      // A progressive JPEG cut short still covers the whole picture, at a lower quality.
      return checkJpeg(bytes).intact ? 'keep' : 'redraw';
    default:
      return 'redraw';
  }
}
