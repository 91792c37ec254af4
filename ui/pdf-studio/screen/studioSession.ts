// The studio's document lives as long as the window, not the screen: going home and back finds
// the pages as they were. Only starting over (and then only once the undo history has let go)
// or closing the window ends it.
import { reportUnsavedWork } from '../../platform/unsavedWork';
import { releasedSources } from '../model/studioDocument';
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
        const url = imageUrls.get(source.id);
        if (url === undefined) continue;
        URL.revokeObjectURL(url);
        imageUrls.delete(source.id);
      }
    }
    reportUnsavedWork(hasUnsavedWork(state));
    for (const listener of listeners) listener();
  },

  /** Keeps an image source's address until the history no longer refers to the source. */
  keepImageUrl(sourceId: string, url: string): void {
    imageUrls.set(sourceId, url);
  },
};
