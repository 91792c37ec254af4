// What a key press in the page grid does: moving the focus between tiles (left and right
// mirrored for right to left), extending the selection, moving the selected pages, and the
// commands that act on the selection. Pure, so that the mapping is tested without a browser.

export interface KeyPress {
  key: string;
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
}

export interface GridShape {
  focused: number;
  count: number;
  /** Tiles in one row as laid out now. */
  columns: number;
  /** Whole rows in sight, for Page Up and Page Down. */
  rowsInView: number;
  rtl: boolean;
}

export type GridCommand =
  | { kind: 'focus'; index: number; extend: boolean }
  | { kind: 'shift'; step: -1 | 1; times: number }
  | { kind: 'toggle' }
  | { kind: 'open' }
  | { kind: 'delete' }
  | { kind: 'rotate'; by: 90 | -90 }
  | { kind: 'selectAll' }
  | { kind: 'clear' }
  | { kind: 'cut' }
  | { kind: 'copy' }
  | { kind: 'paste'; before: boolean }
  | { kind: 'duplicate' };

/** Steps in list order for each arrow: the next page sits to the left in right-to-left. */
function arrowStep(key: string, shape: GridShape): number | undefined {
  const forward = shape.rtl ? 'ArrowLeft' : 'ArrowRight';
  const backward = shape.rtl ? 'ArrowRight' : 'ArrowLeft';
  if (key === forward) return 1;
  if (key === backward) return -1;
  if (key === 'ArrowDown') return shape.columns;
  if (key === 'ArrowUp') return -shape.columns;
  return undefined;
}

function clampIndex(index: number, count: number): number {
  return Math.max(0, Math.min(count - 1, index));
}

export function gridCommand(press: KeyPress, shape: GridShape): GridCommand | undefined {
  if (shape.count === 0 || press.alt) return undefined;
  const { key, ctrl, shift } = press;
  const step = arrowStep(key, shape);
  if (step !== undefined) {
    if (ctrl && shift) {
      return { kind: 'shift', step: step < 0 ? -1 : 1, times: Math.abs(step) };
    }
    if (ctrl) return undefined;
    return { kind: 'focus', index: clampIndex(shape.focused + step, shape.count), extend: shift };
  }
  const page = Math.max(1, shape.rowsInView) * shape.columns;
  if (!ctrl) {
    switch (key) {
      case 'Home':
        return { kind: 'focus', index: 0, extend: shift };
      case 'End':
        return { kind: 'focus', index: shape.count - 1, extend: shift };
      case 'PageUp':
        return {
          kind: 'focus',
          index: clampIndex(shape.focused - page, shape.count),
          extend: shift,
        };
      case 'PageDown':
        return {
          kind: 'focus',
          index: clampIndex(shape.focused + page, shape.count),
          extend: shift,
        };
      case ' ':
        return shift ? undefined : { kind: 'toggle' };
      case 'Enter':
        return shift ? undefined : { kind: 'open' };
      case 'Delete':
      case 'Backspace':
        return shift ? undefined : { kind: 'delete' };
      case 'Escape':
        return { kind: 'clear' };
    }
    return undefined;
  }
  // Letters by what they print, so Shift and keyboard layouts keep working.
  switch (key.toLowerCase()) {
    case ']':
    case '}':
      return { kind: 'rotate', by: 90 };
    case '[':
    case '{':
      return { kind: 'rotate', by: -90 };
    case 'a':
      return shift ? undefined : { kind: 'selectAll' };
    case 'x':
      return shift ? undefined : { kind: 'cut' };
    case 'c':
      return shift ? undefined : { kind: 'copy' };
    case 'v':
      return { kind: 'paste', before: shift };
    case 'd':
      return shift ? undefined : { kind: 'duplicate' };
  }
  return undefined;
}

export interface StudioKeyCommand {
  kind: 'undo' | 'redo' | 'bigger' | 'smaller';
}

/** Keys that work anywhere in the studio except inside a text field. */
export function studioCommand(press: KeyPress): StudioKeyCommand | undefined {
  if (!press.ctrl || press.alt) return undefined;
  const key = press.key.toLowerCase();
  if (key === 'z') return { kind: press.shift ? 'redo' : 'undo' };
  if (key === 'y' && !press.shift) return { kind: 'redo' };
  if (key === '+' || key === '=') return { kind: 'bigger' };
  if (key === '-' || key === '_') return { kind: 'smaller' };
  return undefined;
}
