// The large view of one page, as it will be written: next and previous, each mark with its
// own remove button; Escape closes it.
import { useEffect, useState, type KeyboardEvent } from 'react';
import { styleRoles } from '../../tools-common/styleRoles';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { PdfPageItem, PdfSource } from '../model/types';
import { drawThumbnail } from '../pdf/drawThumbnail';
import type { PdfDocuments } from '../pdf/pdfDocuments';
import { PageSheet } from './PageSheet';
import { StudioDialog } from './StudioDialog';
import { useThumbnailUrl } from './PageTile';

/** Wide enough for a sharp page on a large window, small enough to draw at once. */
const LARGE_WIDTH = 1000;

interface PageViewerProps {
  items: readonly PdfPageItem[];
  position: number;
  sources: ReadonlyMap<string, PdfSource>;
  documents: PdfDocuments;
  cache: ThumbnailCache;
  pageNumbers: boolean;
  onPosition(position: number): void;
  onRemoveMark(key: string, index: number): void;
  onClose(): void;
}

/** A sharp drawing of a PDF page; the thumbnail stands in until it is ready. */
function useLargeDrawing(
  item: PdfPageItem | undefined,
  source: PdfSource | undefined,
  documents: PdfDocuments,
) {
  const [drawn, setDrawn] = useState<{ key: string; url: string } | null>(null);
  const wanted = source?.kind === 'pdf' && item ? `${item.source}:${item.index}` : '';
  useEffect(() => {
    if (!wanted || !item) return;
    let cancelled = false;
    documents
      .use(item.source, (document) => drawThumbnail(document, item.index, LARGE_WIDTH))
      .then((page) => {
        if (!cancelled) setDrawn({ key: wanted, url: page.url });
      })
      .catch((error: unknown) => console.warn('the large view could not be drawn', error));
    return () => {
      cancelled = true;
    };
    // The page is named by its key; the item object changes with its marks.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [wanted, documents]);
  return drawn?.key === wanted ? drawn.url : '';
}

export function PageViewer(props: PageViewerProps) {
  const { items, position, sources, onPosition } = props;
  const item = items[position];
  const source = item ? sources.get(item.source) : undefined;
  const thumbnail = useThumbnailUrl(props.cache, item ?? items[0]!);
  const large = useLargeDrawing(item, source, props.documents);
  useEffect(() => {
    if (!item) props.onClose();
  });
  if (!item) return null;
  const count = items.length;
  const go = (step: -1 | 1) => onPosition(Math.max(0, Math.min(count - 1, position + step)));
  const onKeyDown = (event: KeyboardEvent<HTMLDialogElement>) => {
    if ((event.target as HTMLElement).tagName === 'BUTTON' && event.key === 'Enter') return;
    const rtl = getComputedStyle(event.currentTarget).direction === 'rtl';
    if (event.key === (rtl ? 'ArrowLeft' : 'ArrowRight')) go(1);
    else if (event.key === (rtl ? 'ArrowRight' : 'ArrowLeft')) go(-1);
    else return;
    event.preventDefault();
  };
  const label = source
    ? source.kind === 'pdf'
      ? `${source.name} · ص ${item.index + 1}`
      : source.name
    : '';
  return (
    <StudioDialog
      title={`صفحة ${position + 1} من ${count}`}
      onClose={props.onClose}
      className="page-viewer"
      onKeyDown={onKeyDown}
    >
      <div className="page-viewer-body">
        <p className="page-viewer-source">{label}</p>
        <div className="page-viewer-sheet">
          <PageSheet
            item={item}
            url={large || thumbnail}
            numberText={props.pageNumbers ? `${position + 1} / ${count}` : undefined}
          />
        </div>
        <div className="page-viewer-nav">
          <button
            type="button"
            className={styleRoles.secondaryButton}
            disabled={position === 0}
            onClick={() => go(-1)}
          >
            السابقة
          </button>
          <button
            type="button"
            className={styleRoles.secondaryButton}
            disabled={position === count - 1}
            onClick={() => go(1)}
          >
            التالية
          </button>
        </div>
        {item.overlays.length > 0 ? (
          <ul className="page-viewer-marks" aria-label="إضافات هذه الصفحة">
            {item.overlays.map((overlay, index) => (
              <li key={index}>
                <img src={overlay.png} alt="" className="page-viewer-mark" />
                <button
                  type="button"
                  className={styleRoles.secondaryButton}
                  onClick={() => props.onRemoveMark(item.key, index)}
                >
                  {`أزل الإضافة ${index + 1}`}
                </button>
              </li>
            ))}
          </ul>
        ) : null}
      </div>
    </StudioDialog>
  );
}
