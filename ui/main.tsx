import '@fontsource/ibm-plex-sans-arabic/400.css';
import '@fontsource/ibm-plex-sans-arabic/600.css';
import '@fontsource/ibm-plex-sans-arabic/700.css';
import '@fontsource/amiri/400.css';
import '@fontsource/amiri/700.css';
import './styles.css';
// Before anything else: the first screen's fonts load while the rest of the module runs.
import { firstScreenFaces } from './shell/firstScreenFaces';
import homeMarkup from 'virtual:home-markup';
import { holdEarlyInput } from './shell/earlyInput';
import { afterNextPaint, reportFirstPaint, reportInteractive } from './shell/firstPaint';
import { initialRoute } from './shell/navigation';
import { showRouteInWindow } from './shell/windowRoute';

const mountPoint = document.getElementById('root');
if (!mountPoint) throw new Error('mount element "root" is missing');

function loadReact(): Promise<typeof import('./shell/startApp')> {
  return import('./shell/startApp');
}

void firstScreenFaces.then(() => {
  // Read once the faces are in: the fragment may have been set while they loaded.
  const startRoute = initialRoute(window.location.hash);
  // The home is shown from the markup React made of it at build time, and React's own modules
  // (about 230 KB to compile and run) come after that first paint and take it over in place.
  // Any other screen is rendered by React directly.
  const fromMarkup = startRoute === 'home' && homeMarkup !== '';
  if (!fromMarkup) {
    loadReact().then(
      ({ startApp }) => startApp(mountPoint, startRoute, false, reportInteractive),
      (error: unknown) => console.error('the application failed to load', error),
    );
    return;
  }
  const earlyInput = holdEarlyInput();
  mountPoint.innerHTML = homeMarkup;
  showRouteInWindow(startRoute);
  reportFirstPaint();
  afterNextPaint(() => {
    loadReact().then(
      ({ startApp }) => {
        // The fragment may have moved on meanwhile (a link, the address bar, a test driver).
        const route = initialRoute(window.location.hash);
        startApp(mountPoint, route, route === 'home', () => {
          earlyInput.release();
          reportInteractive();
        });
      },
      (error: unknown) => {
        earlyInput.drop();
        console.error('the application failed to load', error);
      },
    );
  });
});
