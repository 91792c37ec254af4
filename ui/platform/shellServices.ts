// Thin wrappers over the desktop shell's services. Loaded on first use through
// the bridge helpers, so a plain web page never fetches this module.
import { findBridge, type NirvaBridge } from './nirvaBridge';

export interface DialogFilter {
  name: string;
  extensions: string[];
}

function requireBridge(): NirvaBridge {
  const bridge = findBridge();
  if (!bridge) throw new Error('desktop bridge unavailable');
  return bridge;
}

export function invokeCommand(command: string, args?: Record<string, unknown>): Promise<unknown> {
  return requireBridge().invoke(command, args);
}

function asOptionalPath(result: unknown, command: string): string | null {
  if (result === null || result === undefined) return null;
  if (typeof result === 'string') return result;
  throw new Error(`unexpected answer from ${command}`);
}

/** Paths in the dialog's order; an empty list when cancelled. */
export async function openDialog(options: {
  multiple: boolean;
  filters: DialogFilter[];
  title?: string;
}): Promise<string[]> {
  const result = await invokeCommand('dialog_open', {
    multiple: options.multiple,
    directory: false,
    filters: options.filters,
    ...(options.title ? { title: options.title } : {}),
  });
  if (Array.isArray(result) && result.every((path) => typeof path === 'string')) {
    return result;
  }
  const single = asOptionalPath(result, 'dialog_open');
  return single === null ? [] : [single];
}

/** The chosen path, or null when cancelled. */
export async function saveDialog(options: {
  defaultPath: string;
  filters?: DialogFilter[];
}): Promise<string | null> {
  const args: Record<string, unknown> = { defaultPath: options.defaultPath };
  if (options.filters) args.filters = options.filters;
  return asOptionalPath(await invokeCommand('dialog_save', args), 'dialog_save');
}

/** The label of the pressed button. */
export async function messageDialog(options: {
  message: string;
  title: string;
  kind: 'warning' | 'info' | 'error';
  okLabel: string;
  cancelLabel: string;
}): Promise<string> {
  const result = await invokeCommand('dialog_message', { ...options });
  if (typeof result !== 'string') throw new Error('unexpected answer from dialog_message');
  return result;
}

export function readFile(path: string): Promise<Uint8Array> {
  return requireBridge().readFile(path);
}

export function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  return requireBridge().writeFile(path, bytes);
}

/** Opens a file that must not exist yet; fails when it does. */
export async function openNewFile(path: string): Promise<number> {
  const handle = await invokeCommand('fs_open', { path, write: true, createNew: true });
  if (typeof handle !== 'number') throw new Error('unexpected answer from fs_open');
  return handle;
}

export function writeOpenFile(handle: number, bytes: Uint8Array): Promise<void> {
  return requireBridge().writeOpenFile(handle, bytes);
}

export async function closeFile(handle: number): Promise<void> {
  await invokeCommand('fs_close', { handle });
}

export async function isNotificationPermissionGranted(): Promise<boolean> {
  return (await invokeCommand('notification_is_permission_granted')) === true;
}

/** The system's answer, such as "granted" or "denied". */
export async function requestNotificationPermission(): Promise<string> {
  return String(await invokeCommand('notification_request_permission'));
}

export async function sendNotification(title: string, body: string): Promise<void> {
  await invokeCommand('notification_send', { title, body });
}

/** Opens an address in the default browser; the host refuses what is not allowed. */
export async function openUrl(url: string): Promise<void> {
  await invokeCommand('opener_open_url', { url });
}

export async function printPage(): Promise<void> {
  await invokeCommand('print');
}
