// Tells the desktop host once that the first screen has painted (start-up measurement).
import { findBridge } from './nirvaBridge';

let reported = false;

export function reportFirstPaint(): void {
  if (reported) return;
  reported = true;
  // The second frame callback runs after the first screen has been painted.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      try {
        findBridge()?.notifyPainted?.();
      } catch (error) {
        console.warn('could not report the first paint', error);
      }
    }),
  );
}
