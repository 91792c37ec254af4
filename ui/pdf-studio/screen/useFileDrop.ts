// Files dragged from the file manager onto the studio: a drop zone shows while they are over
// the window, and dropped files are read like chosen ones. Drops elsewhere never open a file
// in place of the application. Browsers hand over the files themselves; the desktop web view
// offers only their addresses (text/uri-list) and hides them at the drop, so the page then asks
// the host, which lets it read a drop's files.
import { useEffect, useState } from 'react';

const carriesFiles = (event: DragEvent) => {
  const types = event.dataTransfer?.types ?? [];
  return types.includes('Files') || types.includes('text/uri-list');
};

export interface DropHandlers {
  onFiles(files: File[]): void;
  /** A drop of addresses without files: the desktop window's drop from the file manager. */
  onAddresses(): void;
}

export function useFileDrop({ onFiles, onAddresses }: DropHandlers): boolean {
  const [over, setOver] = useState(false);
  useEffect(() => {
    // Enter and leave come in pairs for every element passed over; the count says when the
    // pointer has left the window.
    let depth = 0;
    const enter = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth += 1;
      setOver(true);
    };
    const overWindow = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
      setOver(true);
    };
    const leave = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      depth = Math.max(0, depth - 1);
      if (depth === 0) setOver(false);
    };
    const drop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth = 0;
      setOver(false);
      const files = [...(event.dataTransfer?.files ?? [])];
      if (files.length > 0) {
        onFiles(files);
        return;
      }
      onAddresses();
    };
    window.addEventListener('dragenter', enter);
    window.addEventListener('dragover', overWindow);
    window.addEventListener('dragleave', leave);
    window.addEventListener('drop', drop);
    return () => {
      window.removeEventListener('dragenter', enter);
      window.removeEventListener('dragover', overWindow);
      window.removeEventListener('dragleave', leave);
      window.removeEventListener('drop', drop);
    };
  }, [onFiles, onAddresses]);
  return over;
}
