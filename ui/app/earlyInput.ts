// The home is on screen from its built markup before React has attached its handlers. Clicks
// and the assistant's shortcut made in that short while are held, and given to the handlers
// once they are in place, so that no early press is lost or handled twice.
import { isAssistantShortcut } from './assistantShortcut';

export interface HeldInput {
  /** Stops holding and passes on what was held, in order. */
  release(): void;
  /** Stops holding and drops what was held: nothing is there to take it. */
  drop(): void;
}

function replay(event: Event): void {
  const target = event.target instanceof Node && event.target.isConnected ? event.target : null;
  if (event.type === 'click') {
    if (target instanceof HTMLElement) target.click();
    return;
  }
  const key = event as KeyboardEvent;
  (target ?? document.body).dispatchEvent(
    new KeyboardEvent('keydown', {
      key: key.key,
      code: key.code,
      ctrlKey: key.ctrlKey,
      shiftKey: key.shiftKey,
      altKey: key.altKey,
      metaKey: key.metaKey,
      bubbles: true,
      cancelable: true,
    }),
  );
}

export function holdEarlyInput(): HeldInput {
  const held: Event[] = [];
  // Tab, arrows and the like keep their native work: only what a handler would take is held.
  const hold = (event: Event) => {
    if (event instanceof KeyboardEvent && !isAssistantShortcut(event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    held.push(event);
  };
  window.addEventListener('click', hold, true);
  window.addEventListener('keydown', hold, true);
  const stop = () => {
    window.removeEventListener('click', hold, true);
    window.removeEventListener('keydown', hold, true);
  };
  return {
    release() {
      stop();
      for (const event of held.splice(0)) replay(event);
    },
    drop() {
      stop();
      held.length = 0;
    },
  };
}
