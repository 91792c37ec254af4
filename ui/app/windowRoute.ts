// Brings the window in step with the shown route: address, scroll position, title.
import { addressFor, fragmentFor, titleFor, type Route } from './navigation';

function showFragment(route: Route): void {
  const { pathname, search } = window.location;
  try {
    // Replacing keeps the address honest without history entries the root would not follow.
    window.history.replaceState(window.history.state, '', addressFor(route, pathname, search));
  } catch {
    // Some engines refuse history changes on app-scheme pages; the fragment alone still works.
    const fragment = fragmentFor(route);
    if (window.location.hash.replace(/^#/, '') !== fragment) window.location.hash = fragment;
  }
}

export function showRouteInWindow(route: Route): void {
  showFragment(route);
  window.scrollTo(0, 0);
  document.title = titleFor(route);
}
