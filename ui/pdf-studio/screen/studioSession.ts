// The studio's document lives as long as the window, not the screen: going home and back finds
// the pages as they were. Only starting over (and then only once the undo history has let go)
// or closing the window ends it.
import { reportUnsavedWork } from '../../platform/unsavedWork';
import { releasedSources } from '../model/studioDocument';
import { DEFAULT_THUMBNAIL_STEP } from './thumbnailSizes';
import {
  EMPTY_STUDIO,
  hasUnsavedWork,
  studioReducer,
  type StudioAction,
  type StudioState,
} from '../model/studioState';

type Listener = () => void;

let state: StudioState = EMPTY_STUDIO;
const listeners = new Set<Listener>();
const releaseListeners = new Set<(sourceId: string) => void>();
// Image files' object URLs, by source id; they go when no step of the history shows them.
const imageUrls = new Map<string, string>();

export const studioSession = {
  get(): StudioState {
    return state;
  },

  subscribe(listener: Listener): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },

  dispatch(action: StudioAction): void {
    const before = state;
    state = studioReducer(state, action);
    if (state === before) return;
    if (state.history !== before.history) {
      for (const source of releasedSources(before.history, state.history)) {
        for (const listener of releaseListeners) listener(source.id);
        const url = imageUrls.get(source.id);
        if (url === undefined) continue;
        URL.revokeObjectURL(url);
        imageUrls.delete(source.id);
      }
    }
    reportUnsavedWork(hasUnsavedWork(state));
    for (const listener of listeners) listener();
  },

  /** Called with each source that no step of the history refers to any more. */
  onReleased(listener: (sourceId: string) => void): () => void {
    releaseListeners.add(listener);
    return () => releaseListeners.delete(listener);
  },

  /** Keeps an image source's address until the history no longer refers to the source. */
  keepImageUrl(sourceId: string, url: string): void {
    imageUrls.set(sourceId, url);
  },
};

let step = DEFAULT_THUMBNAIL_STEP;

/** The thumbnail size chosen last; it stays for the window's life like the document. */
export const thumbnailStep = {
  get: (): number => step,
  set(next: number): void {
    step = next;
  },
};
