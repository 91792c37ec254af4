// Everything the panel needs from outside the page's own logic: the record's
// loading and saving, model discovery, and the desktop host or its plain-page
// fallbacks. Tests hand the controller their own.
import { loadAssistantData, saveAssistantData, type AssistantData } from '../data/assistantData';
import { isDesktop, pickFiles, saveFile } from '../../platform/bridge';
import { downloadBlob } from '../../tools-common/fileOutput';
import { discoverModels, type LocalModel } from '../runtime/connectors';
import { downloadAddressLifetimeMs } from './panelRules';

export interface PickedText {
  bytes: Uint8Array;
  name: string;
}

export interface PanelHost {
  isDesktop(): boolean;
  load(): Promise<AssistantData>;
  save(data: AssistantData): Promise<void>;
  discover(): Promise<LocalModel[]>;
  /** The host command that starts a system application or opens a folder. */
  openSystem(target: string): Promise<void>;
  /** One file chosen by the user, or undefined when cancelled. */
  pickTextFile(filterName: string, extensions: string[]): Promise<PickedText | undefined>;
  /** Saves to a new file the user names; null when cancelled. Never replaces a file. */
  saveNewFile(bytes: Uint8Array, fileName: string): Promise<string | null>;
  /** Plain page: offers the text as a download. */
  download(text: string, fileName: string): void;
  notificationGranted(): Promise<boolean>;
  requestNotifications(): Promise<string>;
  notify(title: string, body: string): Promise<void>;
  openExternal(address: string): Promise<void>;
  copyText(text: string): Promise<void>;
}

function shellServices() {
  return import('../../platform/shellServices');
}

export const pageHost: PanelHost = {
  isDesktop,
  load: loadAssistantData,
  save: saveAssistantData,
  discover: () => discoverModels(),
  async openSystem(target) {
    const { invokeCommand } = await shellServices();
    await invokeCommand('agent_system', { target });
  },
  async pickTextFile(filterName, extensions) {
    const [file] = await pickFiles([{ name: filterName, extensions }], false);
    return file ? { bytes: file.bytes, name: file.name } : undefined;
  },
  saveNewFile: (bytes, fileName) => saveFile(bytes, fileName, true),
  download(text, fileName) {
    downloadBlob(new Blob([text], { type: 'text/plain' }), fileName, downloadAddressLifetimeMs);
  },
  async notificationGranted() {
    return (await shellServices()).isNotificationPermissionGranted();
  },
  async requestNotifications() {
    return (await shellServices()).requestNotificationPermission();
  },
  async notify(title, body) {
    await (await shellServices()).sendNotification(title, body);
  },
  async openExternal(address) {
    if (isDesktop()) {
      await (await shellServices()).openUrl(address);
      return;
    }
    window.open(address, '_blank', 'noopener,noreferrer');
  },
  async copyText(text) {
    await navigator.clipboard.writeText(text);
  },
};
