// Tells the desktop host once that the first screen has painted, and once more when it has
// painted in its web fonts (start-up measurement).
import { findBridge, type PaintStage } from './nirvaBridge';

let reported = false;

// The second frame callback runs after the frame has been painted.
function afterNextPaint(then: () => void): void {
  requestAnimationFrame(() => requestAnimationFrame(then));
}

function notify(stage: PaintStage): void {
  try {
    findBridge()?.notifyPainted?.(stage);
  } catch (error) {
    console.warn('could not report the painted screen', error);
  }
}

export function reportFirstPaint(): void {
  if (reported) return;
  reported = true;
  afterNextPaint(() => {
    notify('first');
    // By now the first layout has asked for every face it shows, so `ready` waits for them.
    void document.fonts.ready.then(() => afterNextPaint(() => notify('fonts')));
  });
}
