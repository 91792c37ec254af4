import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { styleRoles } from '../../tools-common/styleRoles';
import { trimSignature } from './trimSignature';

const INK = '#0b1b3a';
const INK_WIDTH = 2.6;
const MAX_PIXEL_RATIO = 3;

interface SignaturePadProps {
  /** Gets the trimmed signature after every stroke, and null after wiping. */
  onChange: (png: string | null) => void;
  /** A signature kept by the screen, shown again when the pad comes back. */
  initial?: string | null;
}

/** Sizes the surface once, at its first non-zero display size; coordinates stay display pixels. */
function prepareSurface(canvas: HTMLCanvasElement, ratio: number): boolean {
  const { width, height } = canvas.getBoundingClientRect();
  if (width === 0 || height === 0) return false;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const context = canvas.getContext('2d');
  if (!context) return false;
  context.scale(ratio, ratio);
  context.strokeStyle = INK;
  context.lineWidth = INK_WIDTH;
  context.lineCap = 'round';
  context.lineJoin = 'round';
  return true;
}

function drawKept(canvas: HTMLCanvasElement, png: string, ratio: number): void {
  const image = new Image();
  image.onload = () => {
    const context = canvas.getContext('2d');
    if (!context) return;
    // The kept image is in device pixels; centre it on the surface in display pixels.
    const width = image.width / ratio;
    const height = image.height / ratio;
    const x = Math.max(0, (canvas.width / ratio - width) / 2);
    const y = Math.max(0, (canvas.height / ratio - height) / 2);
    context.drawImage(image, x, y, width, height);
  };
  image.src = png;
}

/** The drawing surface of the signature: pointer strokes in ink on a transparent canvas. */
export function SignaturePad({ onChange, initial = null }: SignaturePadProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const drawing = useRef(false);
  const [signed, setSigned] = useState(initial !== null);
  const ratio = useRef(1);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    ratio.current = Math.min(window.devicePixelRatio || 1, MAX_PIXEL_RATIO);
    const ready = () => {
      if (!prepareSurface(canvas, ratio.current)) return false;
      if (initial) drawKept(canvas, initial, ratio.current);
      return true;
    };
    if (ready()) return;
    const observer = new ResizeObserver(() => {
      if (ready()) observer.disconnect();
    });
    observer.observe(canvas);
    return () => observer.disconnect();
    // The pixel size is fixed at first display; the kept image is only read then.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const pointAt = (event: PointerEvent<HTMLCanvasElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    const context = event.currentTarget.getContext('2d');
    if (!context) return;
    event.preventDefault();
    drawing.current = true;
    event.currentTarget.setPointerCapture(event.pointerId);
    const { x, y } = pointAt(event);
    context.beginPath();
    context.moveTo(x, y);
    // A tap without moving still leaves a dot.
    context.lineTo(x + 0.1, y + 0.1);
    context.stroke();
  };

  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    if (!drawing.current) return;
    const context = event.currentTarget.getContext('2d');
    if (!context) return;
    const { x, y } = pointAt(event);
    context.lineTo(x, y);
    context.stroke();
  };

  const onPointerUp = (event: PointerEvent<HTMLCanvasElement>) => {
    if (!drawing.current) return;
    drawing.current = false;
    if (event.currentTarget.hasPointerCapture(event.pointerId))
      event.currentTarget.releasePointerCapture(event.pointerId);
    setSigned(true);
    onChange(trimSignature(event.currentTarget));
  };

  const wipe = () => {
    const canvas = canvasRef.current;
    const context = canvas?.getContext('2d');
    if (canvas && context) {
      context.save();
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, canvas.width, canvas.height);
      context.restore();
      context.beginPath();
    }
    setSigned(false);
    onChange(null);
  };

  return (
    <div className="signature-pad">
      <canvas
        ref={canvasRef}
        className="signature-pad-surface"
        role="img"
        aria-label="لوحة التوقيع"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
      />
      <div className="signature-pad-row">
        <span className="signature-pad-hint">
          {signed ? 'تم حفظ التوقيع مؤقتًا في هذه الصفحة' : 'وقّع بإصبعك أو بالفأرة داخل المربع'}
        </span>
        <button type="button" className={styleRoles.secondaryButton} onClick={wipe}>
          مسح
        </button>
      </div>
    </div>
  );
}
