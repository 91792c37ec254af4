// One page of the grid: its thumbnail (or a placeholder of the page's shape until it is
// drawn), the selection toggle and the four page buttons.
import { ArrowDown, ArrowUp, Check, RotateCw, Trash2 } from 'lucide-react';
import { countText, nouns } from '../../tools-common/arabicCount';
import { memo, useCallback, useSyncExternalStore } from 'react';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { PdfPageItem } from '../model/types';
import { thumbKey } from '../pdf/thumbnailDrawer';
import { PageButton } from './PageButton';
import { PageSheet } from './PageSheet';

export type Control = 'up' | 'down' | 'rotate' | 'delete';

export const CONTROL_LABEL: Record<Control, string> = {
  up: 'تحريك للأمام',
  down: 'تحريك للخلف',
  rotate: 'تدوير',
  delete: 'حذف الصفحة',
};

export interface PageOperations {
  toggle(key: string): void;
  /** A click on the thumbnail: toggles it, or with Shift adds the range from the last one. */
  pick(position: number, range: boolean): void;
  /** The large view of the page. */
  open(position: number): void;
  move(index: number, step: -1 | 1): void;
  rotate(key: string): void;
  remove(key: string): void;
}

export interface PageTileProps {
  item: PdfPageItem;
  position: number;
  count: number;
  operations: PageOperations;
  cache: ThumbnailCache;
  onControl(key: string, position: number, control: Control): void;
  /** Which file and which of its pages. */
  label: string;
  /** The page number the export would write on it, when page numbers are on. */
  numberText?: string;
  /** Where the drop marker shows while pages are dragged over this tile. */
  dropSide?: 'before' | 'after';
  dragged?: boolean;
}

/** The drawn thumbnail's address, or empty while it is not drawn. */
export function useThumbnailUrl(cache: ThumbnailCache, item: PdfPageItem): string {
  const key = item.thumb ? '' : thumbKey(item);
  const subscribe = useCallback(
    (changed: () => void) => (key ? cache.subscribe(key, changed) : () => {}),
    [cache, key],
  );
  const url = useSyncExternalStore(subscribe, () => (key ? cache.peek(key)?.url : undefined));
  return item.thumb || url || '';
}

function tileClass(selected: boolean, dragged: boolean, dropSide?: 'before' | 'after'): string {
  let name = 'page-tile';
  if (selected) name += ' page-tile-selected';
  if (dragged) name += ' page-tile-dragged';
  if (dropSide) name += ` page-tile-drop-${dropSide}`;
  return name;
}

export const PageTile = memo(function PageTile({
  item,
  position,
  count,
  operations,
  cache,
  onControl,
  label,
  numberText,
  dropSide,
  dragged = false,
}: PageTileProps) {
  const number = position + 1;
  const url = useThumbnailUrl(cache, item);
  const run = (control: Control, action: () => void) => () => {
    onControl(item.key, position, control);
    action();
  };
  return (
    <li
      className={tileClass(item.selected, dragged, dropSide)}
      data-key={item.key}
      data-pos={position}
      aria-posinset={number}
      aria-setsize={count}
    >
      <button
        type="button"
        className="page-tile-toggle"
        aria-label={`صفحة ${number}`}
        aria-pressed={item.selected}
        title={label}
        onClick={(event) => operations.pick(position, event.shiftKey)}
        onDoubleClick={() => operations.open(position)}
      >
        <PageSheet item={item} url={url} numberText={numberText} />
        {item.selected ? (
          <span className="page-tile-check" aria-hidden="true">
            <Check className="page-button-icon" />
          </span>
        ) : null}
      </button>
      <p className="page-tile-source">{label}</p>
      <div className="page-tile-row">
        <span>
          {number}
          {item.overlays.length > 0 ? ` · ${countText(item.overlays.length, nouns.mark)}` : ''}
        </span>
        <span className="page-tile-buttons">
          <PageButton
            label={CONTROL_LABEL.up}
            icon={ArrowUp}
            disabled={position === 0}
            action={run('up', () => operations.move(position, -1))}
          />
          <PageButton
            label={CONTROL_LABEL.down}
            icon={ArrowDown}
            disabled={position === count - 1}
            action={run('down', () => operations.move(position, 1))}
          />
          <PageButton
            label={CONTROL_LABEL.rotate}
            icon={RotateCw}
            action={run('rotate', () => operations.rotate(item.key))}
          />
          <PageButton
            label={CONTROL_LABEL.delete}
            icon={Trash2}
            action={run('delete', () => operations.remove(item.key))}
          />
        </span>
      </div>
    </li>
  );
});
