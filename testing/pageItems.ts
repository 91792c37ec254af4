// A listed A4 page of a source, as the studio's tests and benchmarks build them.
import type { PdfPageItem } from '../ui/pdf-studio/model/types';

export const pageItem = (
  source: string,
  index: number,
  key = `${source}-${index}`,
): PdfPageItem => ({
  key,
  source,
  index,
  rotation: 0,
  thumb: '',
  width: 595,
  height: 842,
  overlays: [],
  selected: false,
});
