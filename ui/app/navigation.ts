// Which screen is shown, and how the location fragment and title follow it.
import { HOME_TOOLS } from '../config/homeTools';
import { PRODUCT_TITLE } from '../config/product';
import type { Navigate, Route } from '../tools-common/navigationContext';

export type { Navigate, Route } from '../tools-common/navigationContext';
export const REQUESTED_ACTION_KEY = 'pdf-requested-action';

export function isRoute(value: unknown): value is Route {
  return value === 'home' || value === 'pdf' || value === 'cv';
}

/** The route a page opened at this fragment starts on; case matters. */
export function initialRoute(locationHash: string): Route {
  const fragment = locationHash.startsWith('#') ? locationHash.slice(1) : locationHash;
  return fragment === 'pdf' || fragment === 'cv' ? fragment : 'home';
}

export function fragmentFor(route: Route): string {
  return route === 'home' ? '' : route;
}

export function titleFor(route: Route): string {
  const tool = HOME_TOOLS.find((candidate) => candidate.id === route);
  return tool ? `${tool.name} · نيرفا` : PRODUCT_TITLE;
}

/** The address to show for a route: same path and query, no bare "#" at home. */
export function addressFor(route: Route, pathname: string, search: string): string {
  const fragment = fragmentFor(route);
  return `${pathname}${search}${fragment ? `#${fragment}` : ''}`;
}

/**
 * Builds `navigate`: records a non-empty action under the session key, then shows
 * the route. A session storage that cannot be written does not stop the move.
 */
export function createNavigate(
  show: (route: Route) => void,
  sessionStore: () => Pick<Storage, 'setItem'>,
): Navigate {
  return (route, action) => {
    if (!isRoute(route)) return;
    if (action) {
      try {
        sessionStore().setItem(REQUESTED_ACTION_KEY, action);
      } catch (error) {
        console.warn('could not record the requested action', error);
      }
    }
    show(route);
  };
}
