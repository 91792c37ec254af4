// The page list as a grid of tiles: select, move by one, rotate and delete, all by keyboard
// too. Only the rows near the screen are in the document; Home, End, the arrows and the page
// keys move between tiles, bringing the target into the document before it takes the focus.
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  type KeyboardEvent,
  type RefObject,
} from 'react';
import type { ViewRange } from '../model/drawOrder';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { PdfPageItem } from '../model/types';
import { keyTarget } from '../model/virtualRows';
import { CONTROL_LABEL, PageTile, type Control, type PageOperations } from './PageTile';
import { useVirtualRows } from './useVirtualRows';

export type { PageOperations } from './PageTile';

/** Scrolling settles for this long before the thumbnails' order is set again. */
const VIEW_SETTLE_MS = 150;

export interface GridThumbnails {
  cache: ThumbnailCache;
  /** The positions on screen, and how many around them count as near. */
  setView(view: ViewRange, reach: number): void;
}

interface PageGridProps {
  items: readonly PdfPageItem[];
  operations: PageOperations;
  thumbnails: GridThumbnails;
}

const tileAt = (list: HTMLElement, position: number) =>
  list.querySelector<HTMLElement>(`[data-pos="${position}"]`);

/**
 * Keeps keyboard focus where the user works: on the moved tile's button (or its other arrow
 * once the tile reaches an end), and after a delete on the tile that took the deleted one's place.
 */
function useFocusAfterChange(
  list: RefObject<HTMLOListElement | null>,
  items: readonly PdfPageItem[],
) {
  const pending = useRef<{ key: string; position: number; control: Control } | null>(null);
  useLayoutEffect(() => {
    const wanted = pending.current;
    const ol = list.current;
    pending.current = null;
    if (!wanted || !ol || items.length === 0) return;
    const tile =
      wanted.control === 'delete'
        ? tileAt(ol, Math.min(wanted.position, items.length - 1))
        : ol.querySelector(`[data-key="${wanted.key}"]`);
    if (!tile) return;
    const button = (control: Control) =>
      tile.querySelector<HTMLButtonElement>(`button[aria-label="${CONTROL_LABEL[control]}"]`);
    let target = button(wanted.control);
    if (target?.disabled) target = button(wanted.control === 'up' ? 'down' : 'up');
    if (!target || target.disabled) target = button('rotate');
    target?.focus();
  }, [items, list]);
  return useCallback((key: string, position: number, control: Control) => {
    pending.current = { key, position, control };
  }, []);
}

/** Tells the thumbnails what is on screen: at once the first time, then once scrolling settles. */
function useReportView(
  thumbnails: GridThumbnails,
  first: number,
  last: number,
  reach: number,
): void {
  const reported = useRef(false);
  useEffect(() => {
    const report = () => thumbnails.setView({ first, last }, reach);
    if (!reported.current) {
      reported.current = true;
      report();
      return;
    }
    const timer = setTimeout(report, VIEW_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [thumbnails, first, last, reach]);
}

export const PageGrid = memo(function PageGrid({ items, operations, thumbnails }: PageGridProps) {
  const list = useRef<HTMLOListElement>(null);
  const onControl = useFocusAfterChange(list, items);
  const count = items.length;
  const virtual = useVirtualRows(list, count);
  const { columns, rows, onScreen } = virtual;
  const firstShown = rows.first * columns;
  const lastShown = Math.min(count - 1, (rows.last + 1) * columns - 1);
  const screenFirst = onScreen.first * columns;
  const screenLast = Math.min(count - 1, (onScreen.last + 1) * columns - 1);
  // Two screens either way count as near: drawn at once and kept in the cache.
  const reach = Math.max(columns, 2 * (screenLast - screenFirst + 1));
  useReportView(thumbnails, screenFirst, screenLast, reach);

  // A focused tile that scrolled out of the document hands the focus to the list itself.
  const focusedPosition = useRef<number | null>(null);
  useLayoutEffect(() => {
    const ol = list.current;
    const active = document.activeElement;
    if (ol && focusedPosition.current !== null && (active === null || active === document.body))
      ol.focus({ preventScroll: true });
  });

  const focusTile = (position: number) => {
    const focus = () => {
      const ol = list.current;
      const toggle = ol && tileAt(ol, position)?.querySelector<HTMLElement>('.page-tile-toggle');
      if (!toggle) return;
      toggle.scrollIntoView({ block: 'nearest' });
      toggle.focus({ preventScroll: true });
    };
    if (position >= firstShown && position <= lastShown) focus();
    else virtual.reveal(position, focus);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLOListElement>) => {
    const target = event.target as HTMLElement;
    const ol = list.current;
    if (!ol || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const onList = target === ol;
    if (!onList && !target.classList.contains('page-tile-toggle')) return;
    const from = onList ? screenFirst : Number(target.closest('li')?.dataset.pos ?? 0);
    const rightToLeft = getComputedStyle(ol).direction === 'rtl';
    const pageRows = Math.max(1, onScreen.last - onScreen.first);
    const to = onList
      ? event.key === 'End'
        ? count - 1
        : screenFirst
      : keyTarget(event.key, from, count, columns, pageRows, rightToLeft);
    if (to === undefined || (onList && !/^(Home|End|Arrow|Page)/.test(event.key))) return;
    event.preventDefault();
    focusTile(event.key === 'Home' ? 0 : to);
  };

  return (
    <ol
      ref={list}
      className="page-grid"
      aria-label="صفحات المستند"
      tabIndex={-1}
      style={{ paddingTop: virtual.padTop, paddingBottom: virtual.padBottom }}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        const pos = (event.target as HTMLElement).closest('li')?.dataset.pos;
        focusedPosition.current = pos === undefined ? null : Number(pos);
      }}
      onBlur={() => {
        // Checked a moment later: a tile leaving the document blurs before the list takes over.
        setTimeout(() => {
          if (!list.current?.contains(document.activeElement)) focusedPosition.current = null;
        }, 0);
      }}
    >
      {items.slice(firstShown, lastShown + 1).map((item, offset) => (
        <PageTile
          key={item.key}
          item={item}
          position={firstShown + offset}
          count={count}
          operations={operations}
          cache={thumbnails.cache}
          onControl={onControl}
        />
      ))}
    </ol>
  );
});
