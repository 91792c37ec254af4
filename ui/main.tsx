import '@fontsource/ibm-plex-sans-arabic/400.css';
import '@fontsource/ibm-plex-sans-arabic/600.css';
import '@fontsource/ibm-plex-sans-arabic/700.css';
import '@fontsource/amiri/400.css';
import '@fontsource/amiri/700.css';
import './styles.css';
// Before anything else: the first screen's fonts load while the rest of the module runs.
import { firstScreenFaces } from './app/firstScreenFaces';
import homeMarkup from 'virtual:home-markup';
import { holdEarlyInput } from './app/earlyInput';
import { afterNextPaint, reportFirstPaint, reportInteractive } from './app/firstPaint';
import { initialRoute } from './app/navigation';
import { showRouteInWindow } from './app/windowRoute';

function findMountPoint(): HTMLElement {
  const element = document.getElementById('root');
  if (!element) throw new Error('mount element "root" is missing');
  return element;
}

const mountPoint = findMountPoint();

/** Fetches React's side and shows the screen the fragment names by then. */
function startReact(overMarkup: boolean, onAttached: () => void, onFailed = () => {}): void {
  import('./app/startApp').then(
    ({ startApp }) => {
      // Read now: the fragment may have moved on meanwhile (a link, the address bar, a driver).
      const route = initialRoute(window.location.hash);
      startApp(mountPoint, route, overMarkup && route === 'home', onAttached);
    },
    (error: unknown) => {
      onFailed();
      console.error('the application failed to load', error);
    },
  );
}

// The home is shown from the markup React made of it at build time, and React's own modules
// (about 230 KB to compile and run) come after that first paint and take it over in place.
// Any other screen is rendered by React directly.
void firstScreenFaces.then(() => {
  // Read once the faces are in: the fragment may have been set while they loaded.
  if (initialRoute(window.location.hash) !== 'home' || homeMarkup === '') {
    startReact(false, reportInteractive);
    return;
  }
  const earlyInput = holdEarlyInput();
  mountPoint.innerHTML = homeMarkup;
  showRouteInWindow('home');
  reportFirstPaint();
  afterNextPaint(() =>
    startReact(
      true,
      () => {
        earlyInput.release();
        reportInteractive();
      },
      () => earlyInput.drop(),
    ),
  );
});
