// The page list as a grid of tiles: select, move by one, rotate and delete, all by keyboard too.
import { ArrowDown, ArrowUp, RotateCw, Trash2 } from 'lucide-react';
import { countText, nouns } from '../../tools-common/arabicCount';
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type RefObject,
} from 'react';
import type { PdfPageItem } from '../model/types';
import { PageButton } from './PageButton';

type Control = 'up' | 'down' | 'rotate' | 'delete';

export interface PageOperations {
  toggle(key: string): void;
  move(index: number, step: -1 | 1): void;
  rotate(key: string): void;
  remove(key: string): void;
}

interface PageTileProps {
  item: PdfPageItem;
  position: number;
  last: boolean;
  operations: PageOperations;
  onControl(key: string, position: number, control: Control): void;
}

const PageTile = memo(function PageTile({
  item,
  position,
  last,
  operations,
  onControl,
}: PageTileProps) {
  const number = position + 1;
  const run = (control: Control, action: () => void) => () => {
    onControl(item.key, position, control);
    action();
  };
  return (
    <li
      className={item.selected ? 'page-tile page-tile-selected' : 'page-tile'}
      data-key={item.key}
    >
      <button
        type="button"
        className="page-tile-toggle"
        aria-label={`صفحة ${number}`}
        aria-pressed={item.selected}
        onClick={() => operations.toggle(item.key)}
      >
        <img
          className="page-tile-thumb"
          src={item.thumb}
          alt=""
          decoding="async"
          loading="lazy"
          draggable={false}
          style={{ transform: `rotate(${item.rotation}deg)` }}
        />
      </button>
      <div className="page-tile-row">
        <span>
          {number}
          {item.overlays.length > 0 ? ` · ${countText(item.overlays.length, nouns.mark)}` : ''}
        </span>
        <span className="page-tile-buttons">
          <PageButton
            label="تحريك للأمام"
            icon={ArrowUp}
            disabled={position === 0}
            action={run('up', () => operations.move(position, -1))}
          />
          <PageButton
            label="تحريك للخلف"
            icon={ArrowDown}
            disabled={last}
            action={run('down', () => operations.move(position, 1))}
          />
          <PageButton
            label="تدوير"
            icon={RotateCw}
            action={run('rotate', () => operations.rotate(item.key))}
          />
          <PageButton
            label="حذف الصفحة"
            icon={Trash2}
            action={run('delete', () => operations.remove(item.key))}
          />
        </span>
      </div>
    </li>
  );
});

const CONTROL_LABEL: Record<Control, string> = {
  up: 'تحريك للأمام',
  down: 'تحريك للخلف',
  rotate: 'تدوير',
  delete: 'حذف الصفحة',
};

interface PageGridProps {
  items: readonly PdfPageItem[];
  operations: PageOperations;
}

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
        ? ol.children[Math.min(wanted.position, items.length - 1)]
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

const TILES_PER_STEP = 24;

/**
 * How many tiles to put on the page now: a long document's tiles arrive a step at a time, so
 * the window keeps painting and taking input while a 1,000-page list is laid out.
 */
function useTilesShown(total: number): number {
  const [shown, setShown] = useState(() => Math.min(total, TILES_PER_STEP));
  useEffect(() => {
    // After deletions the next long intake must again arrive a step at a time.
    if (shown > total) setShown(total);
    if (shown >= total) return;
    const timer = setTimeout(() => setShown((now) => Math.min(total, now + TILES_PER_STEP)), 0);
    return () => clearTimeout(timer);
  }, [shown, total]);
  return Math.min(shown, total);
}

export const PageGrid = memo(function PageGrid({ items, operations }: PageGridProps) {
  const list = useRef<HTMLOListElement>(null);
  const onControl = useFocusAfterChange(list, items);
  const shown = useTilesShown(items.length);
  return (
    <ol ref={list} className="page-grid" aria-label="صفحات المستند">
      {items.slice(0, shown).map((item, position) => (
        <PageTile
          key={item.key}
          item={item}
          position={position}
          last={position === items.length - 1}
          operations={operations}
          onControl={onControl}
        />
      ))}
    </ol>
  );
});
