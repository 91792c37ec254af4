// The faces the home screen paints with, asked for as soon as the main module starts: the
// entry page preloads their files, so they are normally ready within milliseconds, and the
// first render can wait for them instead of laying the home out in fallback faces and again
// when they arrive.

// Body text at 400 and 600 and the heading's display face; the sample takes in the Arabic and
// the Latin subset of each (the Latin one carries the spaces and digits).
const FACES = [
  '400 1em "IBM Plex Sans Arabic"',
  '600 1em "IBM Plex Sans Arabic"',
  '400 1em Amiri',
] as const;
const SAMPLE = 'نص 1a';

// The home never waits longer than this: a font that is slow or missing (the web page on a
// slow link) is swapped in when it arrives, as before.
export const LONGEST_WAIT_MS = 150;

type FontLoader = Pick<FontFaceSet, 'load'>;

function loadAll(fonts: FontLoader): Promise<unknown> {
  try {
    return Promise.all(FACES.map((face) => fonts.load(face, SAMPLE)));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Settles when the faces are in, have failed, or the wait is over; never rejects. */
export function waitForFaces(fonts: FontLoader | undefined): Promise<void> {
  if (!fonts) return Promise.resolve();
  const settled = loadAll(fonts).then(
    () => undefined,
    () => undefined,
  );
  const timeUp = new Promise<void>((resolve) => setTimeout(resolve, LONGEST_WAIT_MS));
  return Promise.race([settled, timeUp]);
}

// Starts at import, which main.tsx places before React's modules run.
export const firstScreenFaces: Promise<void> = waitForFaces(
  typeof document === 'undefined' ? undefined : document.fonts,
);
