// Handing a finished file to the user: the save dialog on the desktop, a download link,
// or the system share sheet in a plain page.
import { isDesktop, saveFile } from '../platform/bridge';

const DOWNLOAD_URL_LIFETIME_MS = 30_000;

/**
 * A finished file: a blob, or its bytes with their media type. Large results stay bytes: on the
 * desktop a blob costs a copy into another process and a second one to read it back.
 */
export type FileContent = Blob | { bytes: Uint8Array; type: string };

function asBlob(content: FileContent): Blob {
  return content instanceof Blob
    ? content
    : new Blob([content.bytes as BlobPart], { type: content.type });
}

/**
 * Desktop: asks where to save (the name proposed) and writes there; the chosen path, or
 * null when cancelled. Plain page: downloads under the name and returns empty text.
 */
export async function saveOrDownload(
  content: FileContent,
  fileName: string,
): Promise<string | null> {
  if (isDesktop()) {
    const bytes =
      content instanceof Blob ? new Uint8Array(await content.arrayBuffer()) : content.bytes;
    return saveFile(bytes, fileName);
  }
  downloadBlob(asBlob(content), fileName);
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
export async function shareFile(content: FileContent, fileName: string): Promise<boolean> {
  try {
    const blob = asBlob(content);
    const file = new File([blob], fileName, { type: blob.type });
    await navigator.share({ files: [file], title: fileName });
    return true;
  } catch {
    return false;
  }
}
