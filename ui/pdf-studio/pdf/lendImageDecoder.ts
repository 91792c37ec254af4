// PDF.js decodes a page's JPEGs in its own script unless its worker has an `ImageDecoder`,
// which the desktop web view lacks. Lent this one, PDF.js has the web view's own decoder do
// it: a scanned page's picture then decodes several times faster. PDF.js asks for it only for
// JPEGs a browser reads the way a PDF means them (not CMYK, EXIF blanked), and draws the
// picture itself, with its own script, whenever decoding here fails. Importing this module
// lends it to the worker it runs in.

interface DecoderInit {
  data: BufferSource;
  type: string;
}

/** The part of WebCodecs' `ImageDecoder` that PDF.js uses, for JPEGs only. */
class BitmapImageDecoder {
  static isTypeSupported(type: string): Promise<boolean> {
    return Promise.resolve(type === 'image/jpeg');
  }

  #data: BufferSource | null;
  readonly #type: string;

  constructor({ data, type }: DecoderInit) {
    this.#data = data;
    this.#type = type;
  }

  async decode(): Promise<{ image: ImageBitmap }> {
    if (!this.#data) throw new DOMException('The decoder is closed.', 'InvalidStateError');
    const blob = new Blob([this.#data], { type: this.#type });
    // The picture's own colour profile is not the PDF's colour space: PDF.js ignores it too.
    const image = await createImageBitmap(blob, { colorSpaceConversion: 'none' });
    return { image };
  }

  close(): void {
    this.#data = null;
  }
}

const scope = globalThis as { ImageDecoder?: unknown };
if (scope.ImageDecoder === undefined && typeof createImageBitmap === 'function')
  scope.ImageDecoder = BitmapImageDecoder;
