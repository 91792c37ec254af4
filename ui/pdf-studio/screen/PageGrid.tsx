// The page list as a grid of tiles: select, move, rotate and delete, by pointer (drag and drop
// too) and by keyboard. Only the rows near the screen are in the document; Home, End, the
// arrows and the page keys move between tiles, bringing the target into the document before
// it takes the focus.
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  type CSSProperties,
  type KeyboardEvent,
  type RefObject,
} from 'react';
import type { ViewRange } from '../model/drawOrder';
import { countText, nouns } from '../../tools-common/arabicCount';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { PdfPageItem, PdfSource } from '../model/types';
import { gridCommand, type GridCommand } from './gridKeyboard';
import { CONTROL_LABEL, PageTile, type Control, type PageOperations } from './PageTile';
import type { ThumbnailStep } from './thumbnailSizes';
import { useTileDrag } from './useTileDrag';
import { useVirtualRows } from './useVirtualRows';
import './arrange.css';

/** What the screen does for the grid; the tiles' clicks become toggles and ranges here. */
export type GridOperations = Omit<PageOperations, 'pick'> & {
  selectRange(from: number, to: number): void;
};

/** Scrolling settles for this long before the thumbnails' order is set again. */
const VIEW_SETTLE_MS = 150;

export interface GridThumbnails {
  cache: ThumbnailCache;
  /** The positions on screen, and how many around them count as near. */
  setView(view: ViewRange, reach: number): void;
  /** The view is moving: far pages wait for the next idle moment. */
  viewMoving(): void;
}

interface PageGridProps {
  items: readonly PdfPageItem[];
  sources: ReadonlyMap<string, PdfSource>;
  pageNumbers: boolean;
  step: ThumbnailStep;
  operations: GridOperations;
  thumbnails: GridThumbnails;
  /** A key command on the grid, with the focused tile's position. */
  onCommand(command: GridCommand, position: number): void;
  /** Pages dropped into a gap of the list (0 = before the first page). */
  onDrop(keys: readonly string[], gap: number): void;
}

/** "file.pdf · ص 3": which file and which of its pages. */
function sourceLabel(item: PdfPageItem, sources: ReadonlyMap<string, PdfSource>): string {
  const source = sources.get(item.source);
  if (!source) return '';
  return source.kind === 'pdf' ? `${source.name} · ص ${item.index + 1}` : source.name;
}

function dropSide(gap: number | null | undefined, position: number, count: number) {
  if (gap === null || gap === undefined) return undefined;
  if (gap === position) return 'before' as const;
  if (gap === count && position === count - 1) return 'after' as const;
  return undefined;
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
    thumbnails.viewMoving();
    const timer = setTimeout(report, VIEW_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [thumbnails, first, last, reach]);
}

export const PageGrid = memo(function PageGrid({
  items,
  sources,
  pageNumbers,
  step,
  operations,
  thumbnails,
  onCommand,
  onDrop,
}: PageGridProps) {
  const list = useRef<HTMLOListElement>(null);
  const onControl = useFocusAfterChange(list, items);
  const count = items.length;
  const virtual = useVirtualRows(list, count, { wide: step.columns, narrow: step.narrowColumns });
  const { drag, onPointerDown } = useTileDrag(list, items, onDrop);
  // Where Shift+click and Shift+arrows start their range.
  const anchor = useRef(0);
  // After a key command the focus stays with its page, or its place when the page went.
  const pendingFocus = useRef<{ key: string; position: number } | null>(null);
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

  useLayoutEffect(() => {
    const wanted = pendingFocus.current;
    pendingFocus.current = null;
    if (!wanted || items.length === 0) return;
    const moved = items.findIndex((item) => item.key === wanted.key);
    focusTile(moved >= 0 ? moved : Math.min(wanted.position, items.length - 1));
    // Only a change of the pages moves the focus.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [items]);

  const latestItems = useRef(items);
  latestItems.current = items;
  const tileOperations = useMemo<PageOperations>(
    () => ({
      ...operations,
      pick: (position, range) => {
        if (range) {
          operations.selectRange(anchor.current, position);
          return;
        }
        const item = latestItems.current[position];
        if (item) operations.toggle(item.key);
        anchor.current = position;
      },
    }),
    [operations],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLOListElement>) => {
    const target = event.target as HTMLElement;
    const ol = list.current;
    if (!ol || event.metaKey) return;
    const onList = target === ol;
    if (!onList && !target.classList.contains('page-tile-toggle')) return;
    const from = onList ? screenFirst : Number(target.closest('li')?.dataset.pos ?? 0);
    const command = gridCommand(
      { key: event.key, ctrl: event.ctrlKey, shift: event.shiftKey, alt: event.altKey },
      {
        focused: from,
        count,
        columns,
        rowsInView: Math.max(1, onScreen.last - onScreen.first),
        rtl: getComputedStyle(ol).direction === 'rtl',
      },
    );
    if (!command) return;
    event.preventDefault();
    if (command.kind === 'focus') {
      if (command.extend) operations.selectRange(anchor.current, command.index);
      else anchor.current = command.index;
      focusTile(command.index);
      return;
    }
    if (command.kind === 'toggle') anchor.current = from;
    const item = items[from];
    if (item) pendingFocus.current = { key: item.key, position: from };
    onCommand(command, from);
  };

  return (
    <>
      <ol
        ref={list}
        className={drag ? 'page-grid page-grid-dragging' : 'page-grid'}
        aria-label="صفحات المستند"
        tabIndex={-1}
        style={
          {
            paddingTop: virtual.padTop,
            paddingBottom: virtual.padBottom,
            gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
            '--tile-height': `${step.heightRem}rem`,
          } as CSSProperties
        }
        onKeyDown={onKeyDown}
        onPointerDown={onPointerDown}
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
            operations={tileOperations}
            cache={thumbnails.cache}
            onControl={onControl}
            label={sourceLabel(item, sources)}
            numberText={pageNumbers ? `${firstShown + offset + 1} / ${count}` : undefined}
            dropSide={dropSide(drag?.gap, firstShown + offset, count)}
            dragged={drag?.keys.has(item.key) ?? false}
          />
        ))}
      </ol>
      {drag ? (
        <div
          className="page-drag-badge"
          aria-hidden="true"
          style={{ left: drag.x + 14, top: drag.y + 14 }}
        >
          {countText(drag.keys.size, nouns.page)}
        </div>
      ) : null}
    </>
  );
});
