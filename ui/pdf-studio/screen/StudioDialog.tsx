// A modal dialog of the studio: the page's own dialog element, so focus stays inside it and
// Escape closes it; focus goes back where it was when it closes.
import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';

interface StudioDialogProps {
  title: string;
  onClose(): void;
  className?: string;
  onKeyDown?: (event: KeyboardEvent<HTMLDialogElement>) => void;
  children: ReactNode;
}

export function StudioDialog({
  title,
  onClose,
  className = '',
  onKeyDown,
  children,
}: StudioDialogProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const closing = useRef(onClose);
  closing.current = onClose;
  useEffect(() => {
    const element = dialog.current;
    if (!element) return;
    const before = document.activeElement as HTMLElement | null;
    element.showModal();
    const closed = () => closing.current();
    element.addEventListener('close', closed);
    return () => {
      element.removeEventListener('close', closed);
      if (element.open) element.close();
      if (before?.isConnected) before.focus({ preventScroll: true });
    };
  }, []);
  return (
    <dialog
      ref={dialog}
      className={`studio-dialog ${className}`}
      aria-label={title}
      onKeyDown={onKeyDown}
    >
      <div className="studio-dialog-head">
        <h2 className="studio-dialog-title">{title}</h2>
        <button
          type="button"
          className="studio-dialog-close"
          onClick={() => dialog.current?.close()}
        >
          إغلاق
        </button>
      </div>
      {children}
    </dialog>
  );
}
