// React's side of the start: takes over the home's built markup in place, or renders the
// screen the page was opened at.
import { useLayoutEffect, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, hydrateRoot } from 'react-dom/client';
import { App } from './App';
import type { Route } from './navigation';

function WhenCommitted({ then, children }: { then: () => void; children: ReactNode }) {
  // A parent's layout effect runs after its children's: every handler is attached by then.
  useLayoutEffect(then, [then]);
  return children;
}

export function startApp(
  mountPoint: HTMLElement,
  startRoute: Route,
  overMarkup: boolean,
  onAttached: () => void,
): void {
  const app = (
    <WhenCommitted then={onAttached}>
      <App startRoute={startRoute} />
    </WhenCommitted>
  );
  if (overMarkup) {
    // Taken over in this task, like the render below: the route was read from the fragment
    // just now, and a hydration spread over later tasks would let the fragment change before
    // the commit writes the home's address over it.
    flushSync(() => {
      hydrateRoot(mountPoint, app, {
        onRecoverableError: (error) => console.error('the built home markup did not match', error),
      });
    });
    return;
  }
  // Any built markup gives way. Rendered at once, not in a later task of React's scheduler, so
  // that the next frame is the screen's.
  mountPoint.replaceChildren();
  flushSync(() => createRoot(mountPoint).render(app));
}
