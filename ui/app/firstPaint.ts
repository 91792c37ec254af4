// Tells the desktop host once that the first screen has painted, once more when it has painted
// in its web fonts, and once when it answers input (start-up measurement).
import { findBridge, type PaintStage } from '../platform/nirvaBridge';

let reported = false;

/** Runs `then` once the next frame has been painted: the second frame callback comes after it. */
export function afterNextPaint(then: () => void): void {
  requestAnimationFrame(() => requestAnimationFrame(then));
}

function notify(stage: PaintStage): void {
  try {
    findBridge()?.notifyPainted?.(stage);
  } catch (error) {
    console.warn('could not report the painted screen', error);
  }
}

/** How many faces the page has asked for so far. */
function facesAskedFor(): number {
  let asked = 0;
  for (const face of document.fonts) if (face.status !== 'unloaded') asked += 1;
  return asked;
}

export function reportFirstPaint(): void {
  if (reported) return;
  reported = true;
  const fonts = document.fonts;
  requestAnimationFrame(() => {
    const settledBefore = fonts.status === 'loaded';
    const askedBefore = facesAskedFor();
    requestAnimationFrame(() => {
      notify('first');
      // Nothing loading before the frame and no face asked for by it: the frame was already
      // painted in its final faces.
      if (settledBefore && fonts.status === 'loaded' && facesAskedFor() === askedBefore) {
        notify('fonts');
        return;
      }
      // By now the first layout has asked for every face it shows, so `ready` waits for them.
      void fonts.ready.then(() => afterNextPaint(() => notify('fonts')));
    });
  });
}

/** Called from the commit that attached the screen's handlers, which happens once. */
export function reportInteractive(): void {
  notify('interactive');
}
