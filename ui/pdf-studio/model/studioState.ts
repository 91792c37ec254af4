// The studio screen's state and every change to it, as one pure reducer: the document with its
// undo history, and the view around it (status, error, the export result). The hook
// runs the asynchronous work (reading, building, saving) and reports each step here.
import { countText, nouns } from '../../tools-common/arabicCount';
import {
  EXPORT_FAILED_MESSAGE,
  EXPORTING_STATUS,
  SAVE_FAILED_MESSAGE,
} from '../intake/intakeRules';
import {
  duplicateKeys,
  insertCopies,
  moveTo,
  removeKeys,
  rotateKeys,
  shiftBy,
  takeKeys,
} from './arrange';
import { commit, redo, replacePresent, startHistory, undo, type History } from './history';
import { newItemId } from './ids';
import {
  addOverlayAt,
  clearOverlaysAt,
  deletePage,
  movePage,
  rotatePage,
  selectedCount,
  targetIndex,
  toggleSelection,
} from './pageList';
import { clearSelection, selectAll, selectParity, selectRange, selectedKeys } from './selection';
import { EMPTY_DOCUMENT, sameOutput, type StudioDocument } from './studioDocument';
import type { ExportResult, Overlay, PdfPageItem, PdfSource } from './types';

/** Pages taken with cut or copy, with the files they come from (start over may drop those). */
export interface Clipboard {
  pages: readonly PdfPageItem[];
  sources: readonly PdfSource[];
}

/** What the last step took away, offered back with "تراجع" beside the status line. */
export type UndoOffer = { kind: 'deleted'; count: number } | { kind: 'startedOver' };

export interface StudioState {
  history: History<StudioDocument>;
  /** The document as it was last written out; differing pages are unsaved work. */
  saved: StudioDocument;
  clipboard: Clipboard | null;
  undoOffer: UndoOffer | null;
  /** Non-empty exactly while files are read or a document is built. */
  status: string;
  /** Shown in the status line once the status is clear, for the last export only. */
  notice: string;
  error: string;
  result: ExportResult | null;
  savedPath: string;
}

export const EMPTY_STUDIO: StudioState = {
  history: startHistory(EMPTY_DOCUMENT),
  saved: EMPTY_DOCUMENT,
  clipboard: null,
  undoOffer: null,
  status: '',
  notice: '',
  error: '',
  result: null,
  savedPath: '',
};

export const documentOf = (state: StudioState): StudioDocument => state.history.present;

/** Pages that the window would lose if it closed now. */
export function hasUnsavedWork(state: StudioState): boolean {
  const document = documentOf(state);
  return document.items.length > 0 && !sameOutput(document, state.saved);
}

/** Where a paste or move lands: the gap before a position (0 = start, page count = end). */
export type Place = number;

export type StudioAction =
  | { type: 'intakeStarted' }
  | { type: 'status'; text: string }
  | {
      type: 'intakeFinished';
      sources: readonly PdfSource[];
      items: readonly PdfPageItem[];
      error: string;
    }
  | { type: 'failed'; message: string }
  | { type: 'toggle'; key: string }
  | { type: 'selectRange'; from: number; to: number }
  | { type: 'selectAll' }
  | { type: 'clearSelection' }
  | { type: 'selectParity'; parity: 'odd' | 'even' }
  | { type: 'move'; index: number; step: -1 | 1 }
  | { type: 'rotate'; key: string }
  | { type: 'delete'; key: string }
  | { type: 'rotateSelection'; by: 90 | -90 }
  | { type: 'rotateKeys'; keys: readonly string[]; by: 90 | -90 }
  | { type: 'deleteSelection' }
  | { type: 'moveSelection'; to: Place }
  | { type: 'moveKeys'; keys: readonly string[]; to: Place }
  | { type: 'shiftSelection'; step: -1 | 1; times?: number }
  | { type: 'duplicateSelection' }
  | { type: 'copySelection' }
  | { type: 'cutSelection' }
  | { type: 'paste'; at: Place }
  | { type: 'addOverlay'; overlay: Overlay }
  | { type: 'clearOverlays' }
  | { type: 'removeOverlay'; key: string; index: number }
  | { type: 'startOver' }
  | { type: 'pageNumbers'; on: boolean }
  | { type: 'undo' }
  | { type: 'redo' }
  | { type: 'dismissUndoOffer' }
  | { type: 'exportStarted' }
  | { type: 'exportBuilt'; result: ExportResult; notice?: string }
  | { type: 'exportFailed'; message?: string }
  | { type: 'written'; document: StudioDocument }
  | { type: 'saved'; result: ExportResult; path: string }
  | { type: 'saveFailed' }
  | { type: 'busyEnded' };

interface EditOptions {
  /** Order alone does not change what was saved, so a move keeps the result. */
  keepResult?: boolean;
  offer?: UndoOffer | null;
}

/** One undo step on the document. */
function edit(
  state: StudioState,
  change: Partial<StudioDocument>,
  { keepResult = false, offer = null }: EditOptions = {},
): StudioState {
  const present = documentOf(state);
  const next = { ...present, ...change };
  return {
    ...state,
    history: commit(state.history, next),
    result: keepResult ? state.result : null,
    // The pages changed: a note about the last export no longer applies.
    notice: '',
    undoOffer: offer,
  };
}

function editItems(state: StudioState, items: PdfPageItem[], options?: EditOptions): StudioState {
  return edit(state, { items }, options);
}

/** A change of the selection alone: no undo step, but the last export no longer matches it. */
function select(state: StudioState, items: PdfPageItem[]): StudioState {
  const present = documentOf(state);
  if (items.every((item, i) => item === present.items[i])) return state;
  return {
    ...state,
    history: replacePresent(state.history, { ...present, items }),
    result: null,
  };
}

function selectionOf(state: StudioState): Set<string> {
  return selectedKeys(documentOf(state).items);
}

function clipboardOf(state: StudioState, keys: ReadonlySet<string>): Clipboard | null {
  const { items, sources } = documentOf(state);
  const pages = takeKeys(items, keys);
  if (pages.length === 0) return state.clipboard;
  const ids = new Set(pages.map((page) => page.source));
  return {
    pages: pages.map((page) => ({ ...page, selected: false })),
    sources: [...ids].flatMap((id) => {
      const source = sources.get(id);
      return source ? [source] : [];
    }),
  };
}

function documentReducer(state: StudioState, action: StudioAction): StudioState | undefined {
  const document = documentOf(state);
  const { items } = document;
  switch (action.type) {
    case 'intakeFinished': {
      const added = action.items.length > 0 || action.sources.length > 0;
      const next = added
        ? edit(state, {
            sources: new Map([
              ...document.sources,
              ...action.sources.map((s) => [s.id, s] as const),
            ]),
            items: [...items, ...action.items],
          })
        : state;
      return {
        ...next,
        result: state.result,
        error: action.error === '' ? state.error : action.error,
        status: '',
      };
    }
    case 'toggle':
      return select(state, toggleSelection(items, action.key));
    case 'selectRange':
      return select(state, selectRange(items, action.from, action.to));
    case 'selectAll':
      return select(state, selectAll(items));
    case 'clearSelection':
      return select(state, clearSelection(items));
    case 'selectParity':
      return select(state, selectParity(items, action.parity));
    case 'move': {
      const moved = movePage(items, action.index, action.step);
      return moved.every((item, i) => item === items[i])
        ? state
        : editItems(state, moved, { keepResult: true });
    }
    case 'rotate':
      return editItems(state, rotatePage(items, action.key));
    case 'delete':
      return editItems(state, deletePage(items, action.key), {
        offer: { kind: 'deleted', count: 1 },
      });
    case 'rotateSelection':
    case 'rotateKeys': {
      const keys = action.type === 'rotateKeys' ? new Set(action.keys) : selectionOf(state);
      return keys.size === 0 ? state : editItems(state, rotateKeys(items, keys, action.by));
    }
    case 'deleteSelection': {
      const keys = selectionOf(state);
      return keys.size === 0
        ? state
        : editItems(state, removeKeys(items, keys), {
            offer: { kind: 'deleted', count: keys.size },
          });
    }
    case 'moveSelection':
    case 'moveKeys':
    case 'shiftSelection': {
      const keys = action.type === 'moveKeys' ? new Set(action.keys) : selectionOf(state);
      if (keys.size === 0) return state;
      let moved: PdfPageItem[];
      if (action.type === 'shiftSelection') {
        // A row's worth of places in one step, as one key press.
        moved = [...items];
        for (let n = 0; n < (action.times ?? 1); n++) moved = shiftBy(moved, keys, action.step);
      } else {
        moved = moveTo(items, keys, action.to);
      }
      return moved.every((item, i) => item === items[i])
        ? state
        : editItems(state, moved, { keepResult: true });
    }
    case 'duplicateSelection': {
      const keys = selectionOf(state);
      return keys.size === 0 ? state : editItems(state, duplicateKeys(items, keys, newItemId));
    }
    case 'copySelection':
      return { ...state, clipboard: clipboardOf(state, selectionOf(state)) };
    case 'cutSelection': {
      const keys = selectionOf(state);
      if (keys.size === 0) return state;
      return {
        ...editItems(state, removeKeys(items, keys), {
          offer: { kind: 'deleted', count: keys.size },
        }),
        clipboard: clipboardOf(state, keys),
      };
    }
    case 'paste': {
      const clipboard = state.clipboard;
      if (!clipboard || clipboard.pages.length === 0) return state;
      const sources = new Map(document.sources);
      for (const source of clipboard.sources)
        if (!sources.has(source.id)) sources.set(source.id, source);
      return edit(state, {
        sources,
        items: insertCopies(items, clipboard.pages, action.at, newItemId, true),
      });
    }
    case 'addOverlay': {
      const target = targetIndex(items);
      if (target < 0) return state;
      return editItems(state, addOverlayAt(items, target, action.overlay));
    }
    case 'clearOverlays': {
      const target = targetIndex(items);
      if (target < 0 || items[target]!.overlays.length === 0) return state;
      return editItems(state, clearOverlaysAt(items, target));
    }
    case 'removeOverlay': {
      const index = items.findIndex((item) => item.key === action.key);
      const item = items[index];
      if (!item || action.index < 0 || action.index >= item.overlays.length) return state;
      const overlays = item.overlays.filter((_o, i) => i !== action.index);
      return editItems(
        state,
        items.map((other, i) => (i === index ? { ...other, overlays } : other)),
      );
    }
    case 'startOver':
      if (items.length === 0 && document.sources.size === 0) return state;
      return edit(state, { sources: new Map(), items: [] }, { offer: { kind: 'startedOver' } });
    case 'pageNumbers':
      return document.pageNumbers === action.on
        ? state
        : edit(state, { pageNumbers: action.on }, { keepResult: true });
    case 'undo':
    case 'redo': {
      const history = action.type === 'undo' ? undo(state.history) : redo(state.history);
      return history === state.history
        ? state
        : { ...state, history, result: null, undoOffer: null };
    }
    default:
      return undefined;
  }
}

export function studioReducer(state: StudioState, action: StudioAction): StudioState {
  const edited = documentReducer(state, action);
  if (edited) return edited;
  switch (action.type) {
    case 'intakeStarted':
      return { ...state, error: '', notice: '', result: null, savedPath: '' };
    case 'status':
      return { ...state, status: action.text };
    case 'failed':
      return { ...state, error: action.message };
    case 'dismissUndoOffer':
      return state.undoOffer ? { ...state, undoOffer: null } : state;
    case 'exportStarted':
      return { ...state, error: '', notice: '', status: EXPORTING_STATUS };
    case 'exportBuilt':
      return { ...state, result: action.result, savedPath: '', notice: action.notice ?? '' };
    case 'exportFailed':
      return { ...state, error: action.message ?? EXPORT_FAILED_MESSAGE };
    case 'written':
      return { ...state, saved: action.document };
    case 'saved':
      // A path belongs to the result it was saved from; a newer result starts without one.
      return state.result === action.result ? { ...state, savedPath: action.path } : state;
    case 'saveFailed':
      return { ...state, error: SAVE_FAILED_MESSAGE };
    case 'busyEnded':
      return { ...state, status: '' };
    default:
      return state;
  }
}

/** "5 صفحات من ملفين · …": pages, files, and the selection or how to make one. */
export function countLine(document: Pick<StudioDocument, 'items' | 'sources'>): string {
  const selected = selectedCount(document.items);
  const end = selected > 0 ? countText(selected, nouns.selectedPage) : 'اضغط على صفحة لتحديدها';
  const pages = countText(document.items.length, nouns.page);
  return `${pages} من ${countText(document.sources.size, nouns.file)} · ${end}`;
}

export function undoOfferText(offer: UndoOffer): string {
  return offer.kind === 'startedOver'
    ? 'بدأت من جديد.'
    : `حُذفت ${countText(offer.count, nouns.page)}.`;
}
