// The page tools above the grid: undo and redo, thumbnail size, the keys, choosing pages, and
// what can be done to the chosen ones.
import {
  ClipboardPaste,
  Copy,
  CopyPlus,
  Redo2,
  RotateCcw,
  RotateCw,
  Scissors,
  Trash2,
  Undo2,
  ZoomIn,
  ZoomOut,
} from 'lucide-react';
import { useState, type FormEvent } from 'react';
import type { StudioAction } from '../model/studioState';
import { PageButton } from './PageButton';

interface SelectionBarProps {
  count: number;
  selected: number;
  canUndo: boolean;
  canRedo: boolean;
  canPaste: boolean;
  canGrow: boolean;
  canShrink: boolean;
  dispatch(action: StudioAction): void;
  /** The gap after the page last focused in the grid (the end when none was). */
  pasteAt(before: boolean): number;
  onSize(change: 1 | -1): void;
  onShortcuts(): void;
}

export function SelectionBar(props: SelectionBarProps) {
  const { count, selected, dispatch } = props;
  const none = selected === 0;
  const [target, setTarget] = useState('');
  const page = Number(target);
  const validTarget = Number.isInteger(page) && page >= 1 && page <= count + 1;
  const moveTo = (event: FormEvent) => {
    event.preventDefault();
    if (!validTarget || none) return;
    dispatch({ type: 'moveSelection', to: page - 1 });
  };
  return (
    <div className="studio-toolbar">
      <div className="studio-toolbar-group" role="group" aria-label="التعديلات">
        <PageButton
          label="تراجع (Ctrl+Z)"
          icon={Undo2}
          disabled={!props.canUndo}
          action={() => dispatch({ type: 'undo' })}
        />
        <PageButton
          label="إعادة (Ctrl+Shift+Z)"
          icon={Redo2}
          disabled={!props.canRedo}
          action={() => dispatch({ type: 'redo' })}
        />
        <PageButton
          label="تصغير المصغّرات"
          icon={ZoomOut}
          disabled={!props.canShrink}
          action={() => props.onSize(-1)}
        />
        <PageButton
          label="تكبير المصغّرات"
          icon={ZoomIn}
          disabled={!props.canGrow}
          action={() => props.onSize(1)}
        />
        <button
          type="button"
          className="page-button studio-help"
          aria-label="اختصارات لوحة المفاتيح"
          title="اختصارات لوحة المفاتيح"
          onClick={props.onShortcuts}
        >
          ?
        </button>
      </div>
      <div className="studio-toolbar-group" role="group" aria-label="التحديد">
        <button
          type="button"
          className="studio-chip"
          onClick={() => dispatch({ type: 'selectAll' })}
        >
          تحديد الكل
        </button>
        <button
          type="button"
          className="studio-chip"
          onClick={() => dispatch({ type: 'selectParity', parity: 'odd' })}
        >
          الصفحات الفردية
        </button>
        <button
          type="button"
          className="studio-chip"
          onClick={() => dispatch({ type: 'selectParity', parity: 'even' })}
        >
          الزوجية
        </button>
        <button
          type="button"
          className="studio-chip"
          disabled={none}
          onClick={() => dispatch({ type: 'clearSelection' })}
        >
          إلغاء التحديد
        </button>
      </div>
      <div className="studio-toolbar-group" role="group" aria-label="الصفحات المحددة">
        <PageButton
          label="تدوير المحددة لليسار"
          icon={RotateCcw}
          disabled={none}
          action={() => dispatch({ type: 'rotateSelection', by: -90 })}
        />
        <PageButton
          label="تدوير المحددة لليمين"
          icon={RotateCw}
          disabled={none}
          action={() => dispatch({ type: 'rotateSelection', by: 90 })}
        />
        <PageButton
          label="حذف المحددة"
          icon={Trash2}
          disabled={none}
          action={() => dispatch({ type: 'deleteSelection' })}
        />
        <PageButton
          label="قص المحددة"
          icon={Scissors}
          disabled={none}
          action={() => dispatch({ type: 'cutSelection' })}
        />
        <PageButton
          label="نسخ المحددة"
          icon={Copy}
          disabled={none}
          action={() => dispatch({ type: 'copySelection' })}
        />
        <PageButton
          label="لصق بعد الصفحة"
          icon={ClipboardPaste}
          disabled={!props.canPaste}
          action={() => dispatch({ type: 'paste', at: props.pasteAt(false) })}
        />
        <button
          type="button"
          className="studio-chip"
          disabled={!props.canPaste}
          onClick={() => dispatch({ type: 'paste', at: props.pasteAt(true) })}
        >
          لصق قبلها
        </button>
        <PageButton
          label="تكرار المحددة"
          icon={CopyPlus}
          disabled={none}
          action={() => dispatch({ type: 'duplicateSelection' })}
        />
        <button
          type="button"
          className="studio-chip"
          disabled={none}
          onClick={() => dispatch({ type: 'moveSelection', to: 0 })}
        >
          انقل إلى البداية
        </button>
        <button
          type="button"
          className="studio-chip"
          disabled={none}
          onClick={() => dispatch({ type: 'moveSelection', to: count })}
        >
          انقل إلى النهاية
        </button>
        <form className="studio-move-to" onSubmit={moveTo}>
          <label className="studio-move-to-label">
            قبل الصفحة
            <input
              className="studio-move-to-field"
              type="number"
              inputMode="numeric"
              min={1}
              max={count + 1}
              value={target}
              onChange={(event) => setTarget(event.currentTarget.value)}
            />
          </label>
          <button type="submit" className="studio-chip" disabled={none || !validTarget}>
            انقل إلى…
          </button>
        </form>
      </div>
    </div>
  );
}
