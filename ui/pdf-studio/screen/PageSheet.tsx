// A page as it will be written: its thumbnail turned by the user's rotation, with the marks
// and the page number drawn where the export puts them. A canvas of the turned page's shape
// sizes the sheet, so it keeps its proportions in any tile size.
import type { PdfPageItem } from '../model/types';
import { markBox, pageNumberBottomPct } from '../stamping/markPreview';

/** Thumbnails are drawn this wide; the sizing canvas uses the same scale. */
const SHEET_WIDTH = 220;

interface PageSheetProps {
  item: PdfPageItem;
  /** The thumbnail's address, or empty while it is being drawn. */
  url: string;
  numberText?: string | undefined;
  className?: string;
}

export function PageSheet({ item, url, numberText, className = '' }: PageSheetProps) {
  const pageWidth = item.width || 1;
  const pageHeight = item.height || 1;
  const sideways = item.rotation === 90 || item.rotation === 270;
  // The page as seen once turned: what the marks are placed on.
  const seenWidth = sideways ? pageHeight : pageWidth;
  const seenHeight = sideways ? pageWidth : pageHeight;
  const canvasHeight = Math.max(1, Math.round((SHEET_WIDTH * seenHeight) / seenWidth));
  const turned = {
    width: sideways ? `${(seenHeight / seenWidth) * 100}%` : '100%',
    height: sideways ? `${(seenWidth / seenHeight) * 100}%` : '100%',
    transform: `rotate(${item.rotation}deg)`,
  };
  return (
    <span className={`page-sheet ${className}`}>
      <canvas
        className="page-sheet-size"
        width={SHEET_WIDTH}
        height={canvasHeight}
        aria-hidden="true"
      />
      {url ? (
        <img
          className="page-sheet-image page-tile-thumb"
          src={url}
          alt=""
          decoding="async"
          draggable={false}
          style={turned}
        />
      ) : (
        <span className="page-sheet-image page-tile-placeholder" style={turned} />
      )}
      {item.overlays.map((overlay, index) => {
        const box = markBox(overlay, seenWidth, seenHeight);
        return (
          <img
            key={index}
            className="page-sheet-mark"
            src={overlay.png}
            alt=""
            draggable={false}
            style={{
              left: `${box.leftPct}%`,
              bottom: `${box.bottomPct}%`,
              width: `${box.widthPct}%`,
            }}
          />
        );
      })}
      {numberText ? (
        <span
          className="page-sheet-number"
          style={{ bottom: `${pageNumberBottomPct(seenHeight)}%` }}
        >
          {numberText}
        </span>
      ) : null}
    </span>
  );
}
