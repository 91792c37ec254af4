// The home screen's markup as React renders it, made at build time: the entry module shows it
// before React's own modules have run, and React then takes it over in place.
import { renderToString } from 'react-dom/server';
import { App } from './App';

// React puts resource hints (a preload for the logo) before the tree, meant for a document's
// head. The logo is asked for by its element anyway, and inside the mount element the hint
// would only stay behind as a stray node.
const LEADING_HINTS = /^(?:<link [^>]*>)+/;

export function renderHomeMarkup(): string {
  return renderToString(<App startRoute="home" />).replace(LEADING_HINTS, '');
}
