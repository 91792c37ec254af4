// The studio screen's state and every change to it, as one pure reducer: the hook runs the
// asynchronous work (reading, building, saving) and reports each step here.
import {
  EXPORT_FAILED_MESSAGE,
  EXPORTING_STATUS,
  SAVE_FAILED_MESSAGE,
} from '../intake/intakeRules';
import {
  addOverlayAt,
  clearOverlaysAt,
  deletePage,
  movePage,
  rotatePage,
  targetIndex,
  toggleSelection,
} from './pageList';
import type { ExportResult, Overlay, PdfPageItem, PdfSource } from './types';

export interface IntakeProgress {
  done: number;
  total: number;
}

export interface StudioState {
  sources: ReadonlyMap<string, PdfSource>;
  items: readonly PdfPageItem[];
  /** Non-empty exactly while files are read or a document is built. */
  status: string;
  error: string;
  /** Pages read of the PDF being read now, or null between files. */
  progress: IntakeProgress | null;
  result: ExportResult | null;
  savedPath: string;
  pageNumbers: boolean;
}

export const EMPTY_STUDIO: StudioState = {
  sources: new Map(),
  items: [],
  status: '',
  error: '',
  progress: null,
  result: null,
  savedPath: '',
  pageNumbers: false,
};

export type StudioAction =
  | { type: 'intakeStarted' }
  | { type: 'status'; text: string }
  | { type: 'progress'; done: number; total: number }
  | {
      type: 'intakeFinished';
      sources: readonly PdfSource[];
      items: readonly PdfPageItem[];
      error: string;
    }
  | { type: 'failed'; message: string }
  | { type: 'toggle'; key: string }
  | { type: 'move'; index: number; step: -1 | 1 }
  | { type: 'rotate'; key: string }
  | { type: 'delete'; key: string }
  | { type: 'addOverlay'; overlay: Overlay }
  | { type: 'clearOverlays' }
  | { type: 'startOver' }
  | { type: 'pageNumbers'; on: boolean }
  | { type: 'exportStarted' }
  | { type: 'exportBuilt'; result: ExportResult }
  | { type: 'exportFailed' }
  | { type: 'saved'; result: ExportResult; path: string }
  | { type: 'saveFailed' }
  | { type: 'busyEnded' };

/** A change of the pages themselves makes the last export stale. */
function withItems(state: StudioState, items: PdfPageItem[]): StudioState {
  return { ...state, items, result: null };
}

export function studioReducer(state: StudioState, action: StudioAction): StudioState {
  switch (action.type) {
    case 'intakeStarted':
      return { ...state, error: '', result: null, savedPath: '' };
    case 'status':
      return { ...state, status: action.text, progress: null };
    case 'progress':
      return { ...state, progress: { done: action.done, total: action.total } };
    case 'intakeFinished': {
      const sources = new Map(state.sources);
      for (const source of action.sources) sources.set(source.id, source);
      return {
        ...state,
        sources,
        items: action.items.length > 0 ? [...state.items, ...action.items] : state.items,
        error: action.error === '' ? state.error : action.error,
        status: '',
        progress: null,
      };
    }
    case 'failed':
      return { ...state, error: action.message };
    case 'toggle':
      return withItems(state, toggleSelection(state.items, action.key));
    case 'move':
      // Order alone does not change what was saved, so the result stays.
      return { ...state, items: movePage(state.items, action.index, action.step) };
    case 'rotate':
      return withItems(state, rotatePage(state.items, action.key));
    case 'delete':
      return withItems(state, deletePage(state.items, action.key));
    case 'addOverlay': {
      const target = targetIndex(state.items);
      if (target < 0) return state;
      return withItems(state, addOverlayAt(state.items, target, action.overlay));
    }
    case 'clearOverlays': {
      const target = targetIndex(state.items);
      if (target < 0) return state;
      return withItems(state, clearOverlaysAt(state.items, target));
    }
    case 'startOver':
      return { ...state, sources: new Map(), items: [], result: null };
    case 'pageNumbers':
      return { ...state, pageNumbers: action.on };
    case 'exportStarted':
      return { ...state, error: '', status: EXPORTING_STATUS };
    case 'exportBuilt':
      return { ...state, result: action.result, savedPath: '' };
    case 'exportFailed':
      return { ...state, error: EXPORT_FAILED_MESSAGE };
    case 'saved':
      // A path belongs to the result it was saved from; a newer result starts without one.
      return state.result === action.result ? { ...state, savedPath: action.path } : state;
    case 'saveFailed':
      return { ...state, error: SAVE_FAILED_MESSAGE };
    case 'busyEnded':
      return { ...state, status: '', progress: null };
  }
}

/** "5 صفحة من 2 ملف · …": pages, files, and the selection or how to make one. */
export function countLine(state: Pick<StudioState, 'items' | 'sources'>): string {
  const selected = state.items.reduce((n, item) => n + (item.selected ? 1 : 0), 0);
  const end = selected > 0 ? `${selected} محددة` : 'اضغط على صفحة لتحديدها';
  return `${state.items.length} صفحة من ${state.sources.size} ملف · ${end}`;
}
