// Brings the window in step with the shown route: address, scroll position, title.
import { addressFor, titleFor, type Route } from './navigation';

export function showRouteInWindow(route: Route): void {
  const { pathname, search } = window.location;
  // Replacing keeps the address honest without history entries the root would not follow.
  window.history.replaceState(window.history.state, '', addressFor(route, pathname, search));
  window.scrollTo(0, 0);
  document.title = titleFor(route);
}
