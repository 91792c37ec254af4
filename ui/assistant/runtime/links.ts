// The web addresses the assistant may open in the user's browser, and the
// allow-list that every opened address must pass.
import { buildSettings } from '../../config/buildSettings';
import { isSafeHttpsUrl } from '../tools/httpsUrl';

export interface LinkOrigins {
  readonly webEditionOrigin: string;
  readonly mathsLabOrigin: string;
  readonly issueTrackerNewIssueUrl: string;
}

export const webLinkKeys = ['books', 'news', 'games', 'weather', 'math', 'feedback'] as const;
export type WebLinkKey = (typeof webLinkKeys)[number];

export function webLinksFor(origins: LinkOrigins): Readonly<Record<WebLinkKey, string>> {
  return Object.freeze({
    books: `${origins.webEditionOrigin}/books`,
    news: `${origins.webEditionOrigin}/news`,
    games: `${origins.webEditionOrigin}/games`,
    weather: `${origins.webEditionOrigin}/weather`,
    math: `${origins.mathsLabOrigin}/math`,
    feedback: origins.issueTrackerNewIssueUrl,
  });
}

export const webLinks = webLinksFor(buildSettings);

function parseUrl(address: string): URL | undefined {
  try {
    return new URL(address);
  } catch {
    return undefined;
  }
}

/**
 * Any page of the web edition, the maths lab's /math page, or the issue
 * tracker's new-issue page. Query and fragment are not looked at.
 */
export function isAllowedLink(address: string, origins: LinkOrigins = buildSettings): boolean {
  if (typeof address !== 'string' || !isSafeHttpsUrl(address)) return false;
  const url = parseUrl(address);
  if (!url) return false;
  const web = parseUrl(origins.webEditionOrigin);
  if (web && url.origin === web.origin) return true;
  const lab = parseUrl(origins.mathsLabOrigin);
  if (lab && url.origin === lab.origin && url.pathname === '/math') return true;
  const tracker = parseUrl(origins.issueTrackerNewIssueUrl);
  return !!tracker && url.origin === tracker.origin && url.pathname === tracker.pathname;
}
