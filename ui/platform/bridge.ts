// The screens' only way to the desktop host. Each helper checks for the host's
// bridge first; the shell services are fetched the first time one is needed.
import { PRODUCT_TITLE } from '../config/product';
import { findBridge } from './nirvaBridge';
import type { DialogFilter } from './shellServices';

export type { DialogFilter } from './shellServices';

export interface PickedFile {
  bytes: Uint8Array;
  name: string;
  type: string;
}

const TYPE_BY_EXTENSION: ReadonlyMap<string, string> = new Map([
  ['pdf', 'application/pdf'],
  ['png', 'image/png'],
  ['jpg', 'image/jpeg'],
  ['jpeg', 'image/jpeg'],
  ['json', 'application/json'],
]);

export function isDesktop(): boolean {
  return findBridge() !== undefined;
}

function loadShellServices() {
  return import('./shellServices');
}

/** The text after the last "."; the whole name when it has none. */
export function extensionOf(fileName: string): string {
  return fileName.slice(fileName.lastIndexOf('.') + 1);
}

export function typeForFileName(fileName: string): string {
  return TYPE_BY_EXTENSION.get(extensionOf(fileName).toLowerCase()) ?? 'application/octet-stream';
}

/** The last segment of a path, by "/" or "\"; the whole path when that is empty. */
export function fileNameFromPath(path: string): string {
  const lastSeparator = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  const name = path.slice(lastSeparator + 1);
  return name === '' ? path : name;
}

/** The save dialog's filters for a proposed name: one per non-empty extension. */
export function saveFiltersFor(fileName: string): DialogFilter[] | undefined {
  const extension = extensionOf(fileName);
  return extension === ''
    ? undefined
    : [{ name: extension.toUpperCase(), extensions: [extension] }];
}

/**
 * Lets the user choose files and reads them whole, in the dialog's order.
 * Empty when cancelled; fails as a whole when any file cannot be read.
 */
export async function pickFiles(
  filters: DialogFilter[],
  multiple = true,
  title?: string,
): Promise<PickedFile[]> {
  const services = await loadShellServices();
  const paths = await services.openDialog({ multiple, filters, title });
  const files: PickedFile[] = [];
  for (const path of paths) {
    const bytes = await services.readFile(path);
    const name = fileNameFromPath(path);
    files.push({ bytes, name, type: typeForFileName(name) });
  }
  return files;
}

/**
 * Files dropped from the file manager, by their paths (the host lets the page read dropped
 * files): each is read only when `read` is called.
 */
export function droppedFiles(
  paths: readonly string[],
): { name: string; type: string; read(): Promise<Uint8Array> }[] {
  return paths.map((path) => {
    const name = fileNameFromPath(path);
    return {
      name,
      type: typeForFileName(name),
      read: async () => (await loadShellServices()).readFile(path),
    };
  });
}

/** The paths of the files just dropped on the desktop window (empty in a plain web page). */
export async function takeDroppedPaths(): Promise<string[]> {
  if (!isDesktop()) return [];
  const services = await loadShellServices();
  const paths = await services.invokeCommand('window_dropped_files');
  return Array.isArray(paths)
    ? paths.filter((path): path is string => typeof path === 'string')
    : [];
}

/**
 * Asks where to save and writes the content there. With createNew the file must
 * not exist yet, and it is closed even when writing fails. Null when cancelled.
 */
export async function saveFile(
  content: Uint8Array,
  fileName: string,
  createNew = false,
): Promise<string | null> {
  const services = await loadShellServices();
  const path = await services.saveDialog({
    defaultPath: fileName,
    filters: saveFiltersFor(fileName),
  });
  if (path === null) return null;
  if (!createNew) {
    await services.writeFile(path, content);
    return path;
  }
  const handle = await services.openNewFile(path);
  let writeFailed = false;
  let writeError: unknown;
  try {
    await services.writeOpenFile(handle, content);
  } catch (error) {
    writeFailed = true;
    writeError = error;
  }
  try {
    await services.closeFile(handle);
  } catch (closeError) {
    // The write error, when there was one, says more than the close error.
    if (!writeFailed) throw closeError;
  }
  if (writeFailed) throw writeError;
  return path;
}

/** A yes/no question: the native warning dialog on the desktop, the page's box otherwise. */
export async function askConfirmation(message: string): Promise<boolean> {
  if (!isDesktop()) {
    const page = (globalThis as { window?: Window }).window;
    return page?.confirm(message) ?? false;
  }
  const services = await loadShellServices();
  const pressed = await services.messageDialog({
    message,
    title: PRODUCT_TITLE,
    kind: 'warning',
    okLabel: 'نعم',
    cancelLabel: 'إلغاء',
  });
  return pressed === 'نعم';
}
