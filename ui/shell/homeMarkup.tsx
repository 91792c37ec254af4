// The home screen's markup as React renders it, made at build time: the entry module shows it
// before React's own modules have run, and React then takes it over in place.
import { renderToString } from 'react-dom/server';
import { App } from './App';

export function renderHomeMarkup(): string {
  return renderToString(<App startRoute="home" />);
}
