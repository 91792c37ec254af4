// Virtual rows for the page grid: only the rows near the screen are in the document, the rest
// is padding of the right height. The page itself scrolls, so the grid's place is read from
// its box whenever anything scrolls or the window changes size.
import { useCallback, useEffect, useLayoutEffect, useState, type RefObject } from 'react';
import { rowsInView, type RowWindow } from '../model/virtualRows';

const OVERSCAN_ROWS = 3;
/** A first guess of a row's height with its gap, until one is measured. */
const GUESSED_PITCH = 220;

/** Tiles per row: `wide` from a window width of 40rem, `narrow` below. */
export interface ColumnCounts {
  wide: number;
  narrow: number;
}

function useColumns(counts: ColumnCounts): number {
  const query = '(min-width: 40rem)';
  const [wide, setWide] = useState(() => window.matchMedia(query).matches);
  useEffect(() => {
    const media = window.matchMedia(query);
    const changed = () => setWide(media.matches);
    media.addEventListener('change', changed);
    return () => media.removeEventListener('change', changed);
  }, []);
  return wide ? counts.wide : counts.narrow;
}

export interface VirtualRows {
  columns: number;
  /** Rows put in the document. */
  rows: RowWindow;
  /** Rows on screen now, without the overscan. */
  onScreen: RowWindow;
  padTop: number;
  padBottom: number;
  pitch: number;
  /** Puts the row of `position` in the document and on screen, then calls `then`. */
  reveal(position: number, then: () => void): void;
}

export function useVirtualRows(
  list: RefObject<HTMLElement | null>,
  count: number,
  counts: ColumnCounts = { wide: 4, narrow: 2 },
): VirtualRows {
  const columns = useColumns(counts);
  const rowCount = Math.ceil(count / columns);
  const [pitch, setPitch] = useState(GUESSED_PITCH);
  const [place, setPlace] = useState({ top: 0, height: window.innerHeight });
  const [forced, setForced] = useState<{ row: number; then: () => void } | null>(null);

  const measure = useCallback(() => {
    const element = list.current;
    if (!element) return;
    const top = element.getBoundingClientRect().top;
    const height = window.innerHeight;
    setPlace((now) =>
      Math.abs(now.top - top) < 1 && now.height === height ? now : { top, height },
    );
  }, [list]);

  useEffect(() => {
    let frame = 0;
    const later = () => {
      if (frame === 0)
        frame = requestAnimationFrame(() => {
          frame = 0;
          measure();
        });
    };
    measure();
    window.addEventListener('scroll', later, { capture: true, passive: true });
    window.addEventListener('resize', later);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('scroll', later, { capture: true });
      window.removeEventListener('resize', later);
    };
  }, [measure]);

  const onScreen = rowsInView(place.top, place.height, pitch, rowCount);
  let rows = rowsInView(place.top, place.height, pitch, rowCount, OVERSCAN_ROWS);
  if (forced && (forced.row < rows.first || forced.row > rows.last)) {
    rows = {
      first: Math.max(0, forced.row - OVERSCAN_ROWS),
      last: Math.min(rowCount - 1, forced.row + OVERSCAN_ROWS),
    };
  }

  // The pitch, from the rows now in the document: first tile of the last row to the first.
  // Measured after every render on purpose: the rows in the document change as it scrolls.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const element = list.current;
    if (!element || rows.last < rows.first) return;
    const tiles = element.children;
    const firstTile = tiles[0] as HTMLElement | undefined;
    if (!firstTile) return;
    let measured: number;
    const lastRowTile = tiles[(rows.last - rows.first) * columns] as HTMLElement | undefined;
    if (rows.last > rows.first && lastRowTile) {
      measured = (lastRowTile.offsetTop - firstTile.offsetTop) / (rows.last - rows.first);
    } else {
      const gap = parseFloat(getComputedStyle(element).rowGap) || 0;
      measured = firstTile.offsetHeight + gap;
    }
    if (measured > 0 && Math.abs(measured - pitch) > 0.5) setPitch(measured);
  });

  // A revealed row: scrolled to once it is in the document, then handed back to the scroll.
  useLayoutEffect(() => {
    if (!forced) return;
    const { then } = forced;
    setForced(null);
    then();
    measure();
  }, [forced, measure]);

  const reveal = useCallback(
    (position: number, then: () => void) => {
      setForced({ row: Math.floor(position / columns), then });
    },
    [columns],
  );

  const safeLast = Math.max(rows.last, rows.first - 1);
  return {
    columns,
    rows,
    onScreen,
    padTop: rows.first * pitch,
    padBottom: Math.max(0, (rowCount - 1 - safeLast) * pitch),
    pitch,
    reveal,
  };
}
