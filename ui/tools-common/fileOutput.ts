// Handing a finished file to the user: the save dialog on the desktop, a download link,
// or the system share sheet in a plain page.
import { isDesktop, saveFile } from '../shell/bridge';

const DOWNLOAD_URL_LIFETIME_MS = 30_000;

/**
 * Desktop: asks where to save (the name proposed) and writes there; the chosen path, or
 * null when cancelled. Plain page: downloads under the name and returns empty text.
 */
export async function saveOrDownload(blob: Blob, fileName: string): Promise<string | null> {
  if (isDesktop()) {
    return saveFile(new Uint8Array(await blob.arrayBuffer()), fileName);
  }
  downloadBlob(blob, fileName);
  return '';
}

/**
 * Starts a browser download of the blob under the name. The address is released later:
 * revoking it at once can cancel the download in some browsers.
 */
export function downloadBlob(
  blob: Blob,
  fileName: string,
  addressLifetimeMs = DOWNLOAD_URL_LIFETIME_MS,
): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), addressLifetimeMs);
}

/** Whether the system share sheet takes files here; never on the desktop. */
export function canShareFiles(): boolean {
  if (isDesktop()) return false;
  try {
    const probe = new File([], 'x.pdf', { type: 'application/pdf' });
    return (
      typeof navigator !== 'undefined' &&
      typeof navigator.share === 'function' &&
      typeof navigator.canShare === 'function' &&
      navigator.canShare({ files: [probe] })
    );
  } catch {
    return false;
  }
}

/** Offers the file to the share sheet; true when sharing finished. */
export async function shareFile(blob: Blob, fileName: string): Promise<boolean> {
  try {
    const file = new File([blob], fileName, { type: blob.type });
    await navigator.share({ files: [file], title: fileName });
    return true;
  } catch {
    return false;
  }
}
