import '@fontsource/ibm-plex-sans-arabic/400.css';
import '@fontsource/ibm-plex-sans-arabic/600.css';
import '@fontsource/ibm-plex-sans-arabic/700.css';
import '@fontsource/amiri/400.css';
import '@fontsource/amiri/700.css';
import './styles.css';
// Before React: the first screen's fonts load while React's modules run.
import { firstScreenFaces } from './shell/firstScreenFaces';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { App } from './shell/App';

const mountPoint = document.getElementById('root');
if (!mountPoint) throw new Error('mount element "root" is missing');
const root = createRoot(mountPoint);
// Rendered at once when the faces are in, not in a later task of React's scheduler, so that
// the next frame is the home's.
void firstScreenFaces.then(() => flushSync(() => root.render(<App />)));
