// The panel's state and every algorithm behind its controls, free of React:
// loading, discovery, saving, the consent dialog, one action at a time, the
// device tools and the reminder timer. The view subscribes and re-renders.
import {
  defaultAssistantData,
  effectiveMode,
  type AssistantData,
  type AssistantMode,
} from '../data/assistantData';
import type { Navigate } from '../../tools-common/navigationContext';
import { generateLocal, localAnswerLabel, type LocalModel } from '../runtime/connectors';
import { webLinksFor, type WebLinkKey } from '../runtime/links';
import type { AssistantRuntime, StepResult } from '../runtime/runtime';
import { defaultRuntimeConfig, type RuntimeConfig } from '../runtime/runtimeConfig';
import { createLocalStore } from '../runtime/store';
import { shownMessage } from '../runtime/networkFailures';
import type { PanelHost } from './panelHost';
import {
  asResults,
  consentGranted,
  deviceTargets,
  discoveryStatus,
  dueReminders,
  failureText,
  systemQuestion,
  keyToAllow,
  notesText,
  panelTexts,
  readReminderList,
  reminderCheckIntervalMs,
  remindersKey,
  selectedModel,
  summaryByteLimit,
  type DeviceTarget,
  type HistoryEntry,
} from './panelRules';

export interface PendingConsent {
  question: string;
  key?: string;
  /** The technical form of what is asked (a tool call, an address), shown left to right. */
  detail?: string;
}

export interface PanelState {
  open: boolean;
  loaded: boolean;
  busy: boolean;
  requestText: string;
  history: readonly HistoryEntry[];
  models: readonly LocalModel[];
  /** The live record; the runtime and the store change it in place. */
  data: AssistantData;
  consent: PendingConsent | undefined;
  allowAlways: boolean;
  status: string;
}

export interface PanelView {
  focusRequestField(): void;
  focusLauncher(): void;
}

export interface PanelControllerOptions {
  host: PanelHost;
  navigate: Navigate;
  runtimeConfig?: Partial<RuntimeConfig>;
  now?: () => number;
  setInterval?: (run: () => void, ms: number) => unknown;
  clearInterval?: (handle: unknown) => void;
}

export interface PanelController {
  getState(): PanelState;
  subscribe(listener: () => void): () => void;
  attachView(view: PanelView): void;
  start(): Promise<void>;
  dispose(): void;
  setOpen(open: boolean): void;
  setRequestText(text: string): void;
  setAllowAlways(ticked: boolean): void;
  submit(): Promise<void>;
  rediscover(): Promise<void>;
  persist(): Promise<void>;
  askConsent(question: string, key?: string, detail?: string): Promise<boolean>;
  answerConsent(confirmed: boolean, viaEscape?: boolean): Promise<void>;
  runAction(action: () => unknown, question: string): Promise<void>;
  openSystemTarget(target: DeviceTarget): Promise<void>;
  summariseTextFile(): Promise<void>;
  exportData(): Promise<void>;
  saveNote(): Promise<void>;
  enableNotifications(): Promise<void>;
  clearData(): Promise<void>;
  revokeAllowed(): Promise<void>;
  chooseMode(mode: AssistantMode): Promise<void>;
  chooseModel(value: string): Promise<void>;
  copyInstallCommand(): Promise<void>;
  openLink(key: WebLinkKey): Promise<void>;
  openSource(address: string): Promise<void>;
  addFeedback(question: string, positive: boolean): Promise<void>;
  checkReminders(): Promise<void>;
  announceReminder(text: string): Promise<void>;
}

export function createPanelController(options: PanelControllerOptions): PanelController {
  const { host, navigate } = options;
  const now = options.now ?? Date.now;
  const startTimer = options.setInterval ?? ((run, ms) => globalThis.setInterval(run, ms));
  const stopTimer =
    options.clearInterval ??
    ((handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>));
  const runtimeConfig = options.runtimeConfig ?? {};
  const links = webLinksFor({ ...defaultRuntimeConfig, ...runtimeConfig });

  let state: PanelState = {
    open: false,
    loaded: false,
    busy: false,
    requestText: '',
    history: [],
    models: [],
    data: defaultAssistantData(),
    consent: undefined,
    allowAlways: false,
    status: panelTexts.discovering,
  };
  // A failed load stays on the status line; discovery must not cover it.
  let loadFailed = false;
  let answerPending: ((answer: boolean) => void) | undefined;
  let timer: unknown;
  let checking = false;
  let disposed = false;
  let view: PanelView | undefined;
  const listeners = new Set<() => void>();

  function update(change: Partial<PanelState>): void {
    state = { ...state, ...change };
    for (const listener of listeners) listener();
  }

  // A fresh snapshot for the view, once the record is stored.
  const touched = () => update({});

  const store = createLocalStore();
  const currentModel = () => selectedModel(state.models, state.data.model);

  // The request engine, its tool registry and their argument rules load with the first request,
  // not with the panel: most of the panel's weight at rest was theirs. Made once per panel; a
  // failed load is tried again on the next request.
  let loadedRuntime: Promise<AssistantRuntime> | undefined;
  function runtime(): Promise<AssistantRuntime> {
    loadedRuntime ??= import('../runtime/runtime').then(
      ({ createAssistantRuntime }) =>
        createAssistantRuntime(
          {
            record: () => state.data,
            save: async (changed) => {
              if (changed) update({ data: changed });
              await persist();
            },
            confirm: askConsent,
            navigate: (screen, action) => navigate(screen, action),
            notify: announceReminder,
            external: (address) => host.openExternal(address),
            fetcher: host.fetcher(),
          },
          currentModel,
          runtimeConfig,
        ),
      (error: unknown) => {
        loadedRuntime = undefined;
        throw error;
      },
    );
    return loadedRuntime;
  }

  async function persist(): Promise<void> {
    if (!state.loaded) return;
    await host.save(state.data);
    touched();
  }

  // Saves whose failure nobody is waiting for: the next successful save writes the change.
  function persistQuietly(): Promise<void> {
    return persist().catch((error: unknown) => console.warn('assistant save failed', error));
  }

  async function rediscover(): Promise<void> {
    if (!loadFailed) update({ status: panelTexts.discovering });
    const models = await host.discover();
    const mode = effectiveMode(state.data, models.length > 0);
    update(mode !== state.data.mode ? { models, data: { ...state.data, mode } } : { models });
    if (!loadFailed) update({ status: discoveryStatus(models.length, state.data.mode) });
  }

  function askConsent(question: string, key?: string, detail?: string): Promise<boolean> {
    if (consentGranted(state.data, key)) return Promise.resolve(true);
    // A new question replaces any shown one; the old one counts as declined.
    answerPending?.(false);
    return new Promise<boolean>((resolve) => {
      answerPending = resolve;
      const consent: PendingConsent = { question };
      if (key !== undefined) consent.key = key;
      if (detail !== undefined) consent.detail = detail;
      update({ consent, allowAlways: false });
    });
  }

  async function answerConsent(confirmed: boolean, viaEscape = false): Promise<void> {
    const consent = state.consent;
    const resolve = answerPending;
    if (!consent || !resolve) return;
    const key = keyToAllow(confirmed, state.allowAlways, consent.key);
    if (key !== undefined && !state.data.allowed.includes(key)) {
      const before = state.data;
      update({ data: { ...before, allowed: [...before.allowed, key] } });
      try {
        await persist();
      } catch (error) {
        // Not stored, so not granted: the dialog stays for another answer.
        const current = state.data;
        update({ data: { ...current, allowed: current.allowed.filter((k) => k !== key) } });
        console.warn('could not store the allow-always choice', error);
        return;
      }
    }
    if (answerPending !== resolve) return;
    answerPending = undefined;
    update({ consent: undefined, allowAlways: false });
    resolve(confirmed);
    if (!viaEscape) view?.focusRequestField();
  }

  async function runAction(action: () => unknown, question: string) {
    if (state.busy || !state.loaded) return;
    update({ busy: true });
    let entry: HistoryEntry;
    try {
      entry = { question, results: asResults(await action()) };
    } catch (error) {
      entry = { question, results: [failureText(error)] };
    }
    update({ busy: false, history: [...state.history, entry] });
    view?.focusRequestField();
  }

  async function announceReminder(text: string): Promise<void> {
    update({ status: panelTexts.reminderPrefix + text });
    if (!host.isDesktop()) return;
    try {
      if (await host.notificationGranted()) {
        await host.notify(panelTexts.notificationTitle, text);
      }
    } catch (error) {
      console.warn('reminder notification failed', error);
    }
  }

  async function checkReminders(): Promise<void> {
    if (!state.loaded || checking) return;
    checking = true;
    try {
      const list = readReminderList(state.data.values);
      const due = dueReminders(list, now());
      for (const reminder of due) {
        await announceReminder(reminder.text);
        reminder.notified = true;
      }
      if (due.length > 0) {
        const data = state.data;
        update({
          data: { ...data, values: { ...data.values, [remindersKey]: JSON.stringify(list) } },
        });
        await persist();
      }
    } catch (error) {
      update({ status: shownMessage(error) });
    } finally {
      checking = false;
    }
  }

  async function start(): Promise<void> {
    try {
      const data = await host.load();
      if (disposed) return;
      update({ data, loaded: true });
      // Opened before its record arrived, the panel could not focus the field, then disabled.
      if (state.open) view?.focusRequestField();
    } catch (error) {
      loadFailed = true;
      // Text that is not JSON at all is damaged data too, not a parser's English.
      update({ status: shownMessage(error, panelTexts.damagedData) });
    }
    try {
      await rediscover();
    } catch (error) {
      console.warn('model discovery failed', error);
    }
    // After discovery, so a reminder's announcement is what the status line keeps.
    if (state.loaded && !disposed) {
      timer = startTimer(() => void checkReminders(), reminderCheckIntervalMs);
      await checkReminders();
    }
  }

  async function saveTextFile(text: string, fileName: string, question: string) {
    if (!(await askConsent(question, 'save_text'))) return panelTexts.cancelled;
    if (!host.isDesktop()) {
      host.download(text, fileName);
      return panelTexts.savedInBrowser;
    }
    const path = await host.saveNewFile(new TextEncoder().encode(text), fileName);
    return path ?? panelTexts.cancelled;
  }

  async function summarise(): Promise<StepResult> {
    const model = currentModel();
    if (!model) return panelTexts.summaryNeedsModel;
    if (!(await askConsent(panelTexts.summaryQuestion, 'read_text'))) return panelTexts.cancelled;
    if (!host.isDesktop()) return panelTexts.summaryDesktopOnly;
    const file = await host.pickTextFile(panelTexts.textFilterName, ['txt', 'md']);
    if (!file) return panelTexts.cancelled;
    if (file.bytes.byteLength > summaryByteLimit) return panelTexts.summaryTooLarge;
    const text = new TextDecoder('utf-8').decode(file.bytes);
    const memories = store
      .list(state.data.values, 'memories')
      .map((item) => item.text)
      .filter((memory): memory is string => typeof memory === 'string');
    const answer = await generateLocal(
      model,
      `${panelTexts.summaryPrompt}\n${text}`,
      memories,
      false,
      host.fetcher(),
      runtimeConfig.connectors ?? defaultRuntimeConfig.connectors,
    );
    return { text: answer, label: localAnswerLabel };
  }

  function labelOf(target: DeviceTarget): string {
    return deviceTargets.find((entry) => entry.target === target)?.label ?? target;
  }

  const controller: PanelController = {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    attachView(next) {
      view = next;
    },
    start,
    dispose() {
      disposed = true;
      if (timer !== undefined) stopTimer(timer);
      timer = undefined;
    },
    setOpen(open) {
      if (open === state.open) return;
      update({ open });
      if (open) view?.focusRequestField();
      else view?.focusLauncher();
    },
    setRequestText: (requestText) => update({ requestText }),
    setAllowAlways: (allowAlways) => update({ allowAlways }),
    async submit() {
      const text = state.requestText.trim();
      if (text === '' || state.busy || !state.loaded) return;
      update({ requestText: '' });
      await runAction(async () => (await runtime()).run(text), text);
    },
    rediscover,
    persist,
    askConsent,
    answerConsent,
    runAction,
    openSystemTarget: (target) =>
      runAction(async () => {
        if (!(await askConsent(systemQuestion(target), `system:${target}`))) {
          return panelTexts.cancelled;
        }
        if (!host.isDesktop()) return panelTexts.systemWebOnly;
        await host.openSystem(target);
        return panelTexts.systemRequested;
      }, labelOf(target)),
    summariseTextFile: () => runAction(summarise, panelTexts.summaryHistory),
    exportData: () =>
      runAction(
        () =>
          saveTextFile(
            JSON.stringify(state.data, null, 2),
            panelTexts.exportFileName,
            panelTexts.exportQuestion,
          ),
        panelTexts.exportHistory,
      ),
    saveNote: () =>
      runAction(() => {
        const text =
          state.requestText === ''
            ? notesText(store.list(state.data.values, 'notes'))
            : state.requestText;
        return saveTextFile(text, panelTexts.noteFileName, panelTexts.saveQuestion);
      }, panelTexts.noteHistory),
    enableNotifications: () =>
      runAction(async () => {
        if (!(await askConsent(panelTexts.notificationsQuestion))) return panelTexts.cancelled;
        if (!host.isDesktop()) return panelTexts.notificationsDesktopOnly;
        return host.requestNotifications();
      }, panelTexts.notificationsHistory),
    clearData: () =>
      runAction(async () => {
        if (!(await askConsent(panelTexts.clearQuestion))) return panelTexts.cancelled;
        const cleared = defaultAssistantData();
        cleared.mode = effectiveMode(cleared, state.models.length > 0);
        update({ data: cleared });
        await persist();
        return panelTexts.cleared;
      }, panelTexts.clearHistory),
    async revokeAllowed() {
      if (!state.loaded) return;
      update({ data: { ...state.data, allowed: [] } });
      await persistQuietly();
    },
    async chooseMode(mode) {
      if (!state.loaded) return;
      update({ data: { ...state.data, mode, modeAuto: false } });
      await persistQuietly();
    },
    async chooseModel(value) {
      if (!state.loaded) return;
      update({ data: { ...state.data, model: value } });
      await persistQuietly();
    },
    async copyInstallCommand() {
      try {
        await host.copyText(panelTexts.installCommand);
        update({ status: panelTexts.installCopied });
      } catch (error) {
        console.warn('could not copy the install command', error);
      }
    },
    openLink: (key) => runAction(async () => (await runtime()).external(links[key]), key),
    openSource: (address) =>
      runAction(async () => (await runtime()).external(address), panelTexts.sourceHistory),
    async addFeedback(question, positive) {
      if (!state.loaded) return;
      const { values } = store.addFeedback(state.data.values, question, positive, !positive);
      update({ data: { ...state.data, values } });
      await persistQuietly();
    },
    checkReminders,
    announceReminder,
  };
  return controller;
}
