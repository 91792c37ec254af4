// One page of the grid: its thumbnail (or a placeholder of the page's shape until it is
// drawn), the selection toggle and the four page buttons.
import { countText, nouns } from '../../tools-common/arabicCount';
import { ArrowDown, ArrowUp, RotateCw, Trash2 } from 'lucide-react';
import { memo, useCallback, useSyncExternalStore } from 'react';
import type { ThumbnailCache } from '../model/thumbnailCache';
import type { PdfPageItem } from '../model/types';
import { THUMB_WIDTH } from '../pdf/drawThumbnail';
import { thumbKey } from '../pdf/thumbnailDrawer';
import { PageButton } from './PageButton';

export type Control = 'up' | 'down' | 'rotate' | 'delete';

export const CONTROL_LABEL: Record<Control, string> = {
  up: 'تحريك للأمام',
  down: 'تحريك للخلف',
  rotate: 'تدوير',
  delete: 'حذف الصفحة',
};

export interface PageOperations {
  toggle(key: string): void;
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
}

/** The drawn thumbnail's address, or empty while it is not drawn. */
function useThumbnailUrl(cache: ThumbnailCache, item: PdfPageItem): string {
  const key = item.thumb ? '' : thumbKey(item);
  const subscribe = useCallback(
    (changed: () => void) => (key ? cache.subscribe(key, changed) : () => {}),
    [cache, key],
  );
  const url = useSyncExternalStore(subscribe, () => (key ? cache.peek(key)?.url : undefined));
  return item.thumb || url || '';
}

export const PageTile = memo(function PageTile({
  item,
  position,
  count,
  operations,
  cache,
  onControl,
}: PageTileProps) {
  const number = position + 1;
  const url = useThumbnailUrl(cache, item);
  const turn = { transform: `rotate(${item.rotation}deg)` };
  // The page's shape at thumbnail width, so the tile does not change when the drawing arrives.
  const width = THUMB_WIDTH;
  const height = Math.max(1, Math.round((THUMB_WIDTH * item.height) / (item.width || 1)));
  const run = (control: Control, action: () => void) => () => {
    onControl(item.key, position, control);
    action();
  };
  return (
    <li
      className={item.selected ? 'page-tile page-tile-selected' : 'page-tile'}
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
        onClick={() => operations.toggle(item.key)}
      >
        {url ? (
          <img
            className="page-tile-thumb"
            src={url}
            alt=""
            decoding="async"
            draggable={false}
            style={turn}
          />
        ) : (
          <canvas
            className="page-tile-thumb page-tile-placeholder"
            width={width}
            height={height}
            aria-hidden="true"
            style={turn}
          />
        )}
      </button>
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
