// Tells whoever closes the window that work would be lost: the desktop host asks the user
// before closing; a plain page's browser asks through `beforeunload`.
import { findBridge } from './nirvaBridge';

let reported = false;

function askBeforeLeaving(event: BeforeUnloadEvent): void {
  event.preventDefault();
  // Older engines ask only when a return value is set.
  event.returnValue = '';
}

export function reportUnsavedWork(unsaved: boolean): void {
  if (unsaved === reported) return;
  reported = unsaved;
  const bridge = findBridge();
  if (bridge) {
    bridge.invoke('window_set_unsaved', { unsaved }).catch((error: unknown) => {
      console.warn('the host did not take the unsaved-work state', error);
    });
    return;
  }
  const page = (globalThis as { window?: Window }).window;
  if (!page) return;
  if (unsaved) page.addEventListener('beforeunload', askBeforeLeaving);
  else page.removeEventListener('beforeunload', askBeforeLeaving);
}
