// Dragging pages with the pointer: one page, or the whole selection when a selected page is
// picked up. A marker shows the gap they will land in; near the window's top or bottom edge
// the page scrolls; Escape cancels; the drop is one move.
import { useCallback, useEffect, useRef, useState, type PointerEvent, type RefObject } from 'react';
import type { PdfPageItem } from '../model/types';
import { dropGap, edgeScrollStep, type TileBox } from './dropTarget';

/** The pointer must travel this far before a press becomes a drag. */
const DRAG_THRESHOLD_PX = 6;
/** The edge scroll's speeds are given per frame at 60 frames a second. */
const FRAME_MS = 1000 / 60;

export interface TileDrag {
  keys: ReadonlySet<string>;
  /** The gap the pages land in (0 = before the first page), or null off the grid. */
  gap: number | null;
  x: number;
  y: number;
}

interface Press {
  pointerId: number;
  startX: number;
  startY: number;
  keys: ReadonlySet<string>;
  started: boolean;
  /** Escape was pressed: the pages stay, and the release that follows is no click. */
  cancelled: boolean;
  x: number;
  y: number;
}

function tileBoxes(list: HTMLElement): TileBox[] {
  return [...list.querySelectorAll<HTMLElement>('li[data-pos]')].map((tile) => {
    const box = tile.getBoundingClientRect();
    return {
      index: Number(tile.dataset.pos),
      left: box.left,
      right: box.right,
      top: box.top,
      bottom: box.bottom,
    };
  });
}

/** The click that ends a drag is not a click on the page under the pointer. */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.stopPropagation();
    event.preventDefault();
  };
  window.addEventListener('click', swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener('click', swallow, { capture: true }), 0);
}

export function useTileDrag(
  list: RefObject<HTMLElement | null>,
  items: readonly PdfPageItem[],
  onDrop: (keys: readonly string[], gap: number) => void,
): { drag: TileDrag | null; onPointerDown: (event: PointerEvent<HTMLElement>) => void } {
  const [drag, setDrag] = useState<TileDrag | null>(null);
  const press = useRef<Press | null>(null);
  const stop = useRef<() => void>(() => {});
  const latest = useRef({ items, onDrop });
  latest.current = { items, onDrop };

  useEffect(() => () => stop.current(), []);

  const onPointerDown = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      if (event.button !== 0 || event.ctrlKey || event.metaKey || press.current) return;
      const toggle = (event.target as HTMLElement).closest('.page-tile-toggle');
      const position = Number(toggle?.closest('li')?.dataset.pos);
      const item = latest.current.items[position];
      if (!toggle || !item) return;
      const keys = item.selected
        ? new Set(latest.current.items.filter((page) => page.selected).map((page) => page.key))
        : new Set([item.key]);
      press.current = {
        pointerId: event.pointerId,
        startX: event.clientX,
        startY: event.clientY,
        keys,
        started: false,
        cancelled: false,
        x: event.clientX,
        y: event.clientY,
      };
      let frame = 0;

      const update = () => {
        const now = press.current;
        const element = list.current;
        if (!now || !element) return;
        const rtl = getComputedStyle(element).direction === 'rtl';
        const gap = dropGap(tileBoxes(element), now.x, now.y, rtl) ?? null;
        setDrag({ keys: now.keys, gap, x: now.x, y: now.y });
      };
      // Near an edge the window scrolls each frame, and the gap follows the tiles.
      let lastFrame = performance.now();
      const scrollNearEdges = (time: number) => {
        frame = 0;
        const now = press.current;
        if (!now?.started || now.cancelled) return;
        // The speed is per time, not per frame, so a slow machine scrolls as far.
        const frames = Math.min(6, Math.max(0, (time - lastFrame) / FRAME_MS));
        lastFrame = time;
        const step = Math.round(edgeScrollStep(now.y, 0, window.innerHeight) * frames);
        if (step !== 0) {
          window.scrollBy(0, step);
          update();
        }
        frame = requestAnimationFrame(scrollNearEdges);
      };
      const move = (moved: globalThis.PointerEvent) => {
        const now = press.current;
        if (!now || moved.pointerId !== now.pointerId || now.cancelled) return;
        now.x = moved.clientX;
        now.y = moved.clientY;
        if (!now.started) {
          if (Math.hypot(now.x - now.startX, now.y - now.startY) < DRAG_THRESHOLD_PX) return;
          now.started = true;
          lastFrame = performance.now();
          frame = requestAnimationFrame(scrollNearEdges);
        }
        moved.preventDefault();
        update();
      };
      const end = (ended: globalThis.PointerEvent) => {
        const now = press.current;
        if (!now || ended.pointerId !== now.pointerId) return;
        finish();
        if (!now.started) return;
        swallowNextClick();
        const element = list.current;
        if (now.cancelled || ended.type !== 'pointerup' || !element) return;
        const rtl = getComputedStyle(element).direction === 'rtl';
        const gap = dropGap(tileBoxes(element), ended.clientX, ended.clientY, rtl);
        if (gap !== undefined) {
          const order = latest.current.items.filter((page) => now.keys.has(page.key));
          latest.current.onDrop(
            order.map((page) => page.key),
            gap,
          );
        }
      };
      const cancel = (key: KeyboardEvent) => {
        const now = press.current;
        if (key.key !== 'Escape' || !now?.started || now.cancelled) return;
        key.preventDefault();
        key.stopPropagation();
        now.cancelled = true;
        cancelAnimationFrame(frame);
        setDrag(null);
      };
      const finish = () => {
        press.current = null;
        cancelAnimationFrame(frame);
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', end);
        window.removeEventListener('pointercancel', end);
        window.removeEventListener('keydown', cancel, { capture: true });
        stop.current = () => {};
        setDrag(null);
      };
      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', end);
      window.addEventListener('pointercancel', end);
      window.addEventListener('keydown', cancel, { capture: true });
      stop.current = finish;
    },
    [list],
  );

  return { drag, onPointerDown };
}
