import '@fontsource/ibm-plex-sans-arabic/400.css';
import '@fontsource/ibm-plex-sans-arabic/600.css';
import '@fontsource/ibm-plex-sans-arabic/700.css';
import '@fontsource/amiri/400.css';
import '@fontsource/amiri/700.css';
import './styles.css';
import { createRoot } from 'react-dom/client';
import { App } from './shell/App';

const mountPoint = document.getElementById('root');
if (!mountPoint) throw new Error('mount element "root" is missing');
createRoot(mountPoint).render(<App />);
