// One request end to end: the rating request, planning, the risk policy with
// its confirmations, the tool executor, and the model fallback by mode.
// The host is reached only through the callbacks the runtime is given.
import type { AssistantData, AssistantMode } from '../data/assistantData';
import { runCalculator, type CalcResult } from '../engine/calculator';
import { planRequest } from '../engine/planner';
import { parseReminderTime } from '../engine/reminderTime';
import { RATING_REQUEST, rateParser } from '../engine/selfEvaluation';
import {
  askCloud,
  defaultConnectorConfig,
  fetchJson,
  generateLocal,
  localAnswerLabel,
  type AnswerRecord,
  type ConnectorConfig,
  type FetchLike,
  type LocalModel,
} from './connectors';
import { isAllowedLink, webLinkKeys, webLinksFor } from './links';
import { consentDetail, consentSentence, linkSentence, reminderMoment } from './consentSentences';
import { parseModelToolCall } from './modelToolCall';
import type { NetworkPeer } from './networkFailures';
import { defaultRuntimeConfig, type RuntimeConfig } from './runtimeConfig';
import {
  isSafeHttpsUrl,
  riskClassOf,
  runTool,
  validateToolCall,
  type ToolContext,
} from '../tools/registry';
import { createLocalStore, type ItemKind, type StoreItem } from './store';

export { isAllowedLink, webLinks, webLinkKeys, webLinksFor } from './links';
export type { LinkOrigins, WebLinkKey } from './links';

export type StepResult = string | AnswerRecord | CalcResult | StoreItem[];

export interface HostCallbacks {
  /** The assistant record as it is now; read afresh for every request and change. */
  record(): AssistantData;
  /**
   * Keeps the changed record (or, without one, the current record) and persists it; the
   * runtime waits for it.
   */
  save(changed?: AssistantData): Promise<void> | void;
  /** True only when the user agreed (or the allow-always key is already granted). */
  confirm(question: string, allowAlwaysKey?: string, detail?: string): Promise<boolean> | boolean;
  navigate(screen: 'pdf' | 'cv', action?: string): void;
  /** Announces a reminder; used by the panel's timer, never by the runtime. */
  notify(text: string): Promise<void> | void;
  /** Opens an address in the default browser. */
  external(address: string): Promise<void> | void;
  fetcher?: FetchLike;
}

export { defaultRuntimeConfig, type RuntimeConfig } from './runtimeConfig';

/** The personal lists as they are now, for reading. */
export interface StoreView {
  list(kind: ItemKind): StoreItem[];
  city(): string | undefined;
}

export interface AssistantRuntime {
  run(text: string): Promise<StepResult[]>;
  execute(call: unknown): Promise<StepResult>;
  store: StoreView;
  external(address: string): Promise<string>;
}

export const runtimeMessages = {
  ratingRequest: RATING_REQUEST,
  blocked: 'حذف الملفات والعناصر غير مدعوم؛ يمكنك مسح بيانات قرمو من الإعدادات بتأكيد',
  declined: 'أُلغي الإجراء',
  linkRefused: 'الرابط خارج قائمة السماح',
  linkDeclined: 'أُلغي الفتح',
  localModelLost: 'انقطع النموذج المحلي؛ الأدوات المحلية متاحة',
  noLocalModel: 'لا يوجد نموذج محلي متصل. شغّل Ollama ثم أعد الاكتشاف؛ الأدوات المحلية تعمل.',
  savedLocally: 'حُفظ محليًا على جهازك',
  notOnDesktop: 'هذه الأداة غير متاحة على سطح المكتب؛ جرّب الحاسبة أو PDF أو الملاحظات.',
  appNotOnDesktop: 'هذه الأداة غير متاحة على سطح المكتب',
  calculatorHint: 'اكتب احسب ٢ + ٣، أو حل ٢س + ٤ = ١٠',
  weatherNeedsCity: 'اذكر المدينة: طقس الرياض',
  cityNotFound: 'لم أعثر على المدينة',
  weatherReplyInvalid: 'رد خدمة الطقس غير صالح',
  pdfOpened: 'فُتح استوديو PDF',
  cvOpened: 'فُتح منشئ السيرة',
  linkOpened: 'فُتح الرابط',
} as const;

export interface AskModelContext {
  mode: AssistantMode;
  model: LocalModel | null | undefined;
  /** The user's memory texts, in stored order; they reach the local model only. */
  memories: () => string[];
  fetcher?: FetchLike;
  connectors?: Partial<ConnectorConfig>;
}

/**
 * A question the rules cannot answer: the local model (with the memories as
 * context data) unless the mode says otherwise, then the vendor's service with
 * the question alone.
 */
export async function askModel(question: string, context: AskModelContext): Promise<StepResult> {
  const { mode, model, fetcher, connectors } = context;
  if (mode !== 'cloud' && model) {
    try {
      const text = await generateLocal(
        model,
        question,
        context.memories(),
        false,
        fetcher,
        connectors,
      );
      return { text, label: localAnswerLabel };
    } catch (error) {
      if (mode === 'local') throw new Error(runtimeMessages.localModelLost, { cause: error });
    }
  }
  if (mode === 'local') return runtimeMessages.noLocalModel;
  return askCloud(question, fetcher, connectors);
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function coordinate(value: unknown): number | undefined {
  const number =
    typeof value === 'number'
      ? value
      : typeof value === 'string' && value.trim()
        ? Number(value)
        : NaN;
  return Number.isFinite(number) ? number : undefined;
}

function reading(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) {
    throw new Error(runtimeMessages.weatherReplyInvalid);
  }
  return value;
}

// The saved answer also says when the reminder will fire.
function reminderAnswer(saved: string, due: { dueAt: string; label: string } | null): string {
  if (!due) return `${saved} — بلا موعد للتنبيه`;
  return `${saved} — سيذكّرك ${reminderMoment(new Date(due.dueAt), new Date(), due.label)}`;
}

export function createAssistantRuntime(
  host: HostCallbacks,
  selectedModel: () => LocalModel | null | undefined,
  config: Partial<RuntimeConfig> = {},
): AssistantRuntime {
  const settings: RuntimeConfig = { ...defaultRuntimeConfig, ...config };
  const connectors: ConnectorConfig = { ...defaultConnectorConfig, ...settings.connectors };
  const links = webLinksFor(settings);
  const fetcher = host.fetcher;
  const localStore = createLocalStore({
    issueTrackerNewIssueUrl: settings.issueTrackerNewIssueUrl,
  });
  const values = () => host.record().values;
  const store: StoreView = {
    list: (kind) => localStore.list(values(), kind),
    city: () => localStore.city(values()),
  };

  const getJson = (address: string, peer: NetworkPeer) =>
    fetchJson(address, { method: 'GET' }, fetcher, connectors.requestTimeoutMs, peer);

  const memoryTexts = () =>
    store
      .list('memories')
      .map((item) => (isRecord(item) ? item.text : undefined))
      .filter((text): text is string => typeof text === 'string');

  async function ask(question: string, allowAlwaysKey?: string, detail?: string) {
    // A granted allow-always key counts as yes without any dialog.
    if (allowAlwaysKey !== undefined && host.record().allowed.includes(allowAlwaysKey)) {
      return true;
    }
    const answer =
      allowAlwaysKey === undefined && detail === undefined
        ? await host.confirm(question)
        : await host.confirm(question, allowAlwaysKey, detail);
    return answer === true;
  }

  async function external(address: string): Promise<string> {
    if (!isAllowedLink(address, settings)) throw new Error(runtimeMessages.linkRefused);
    if (!(await ask(linkSentence(address), 'open_url', address))) {
      throw new Error(runtimeMessages.linkDeclined);
    }
    await host.external(address);
    return runtimeMessages.linkOpened;
  }

  async function saved(changed: Record<string, string>): Promise<string> {
    await host.save({ ...host.record(), values: changed });
    return runtimeMessages.savedLocally;
  }

  const askModelHere = (question: string) =>
    askModel(question, {
      mode: host.record().mode,
      model: selectedModel(),
      memories: memoryTexts,
      fetcher,
      connectors,
    });

  async function weather(city: string | undefined): Promise<string> {
    if (!city) return runtimeMessages.weatherNeedsCity;
    const found = await getJson(
      `${settings.openMeteoGeocodingOrigin}/v1/search?count=1&language=ar&name=${encodeURIComponent(city)}`,
      'weather',
    );
    const results = isRecord(found) && Array.isArray(found.results) ? found.results : [];
    const place: unknown = results[0];
    if (!isRecord(place)) return runtimeMessages.cityNotFound;
    const latitude = coordinate(place.latitude);
    const longitude = coordinate(place.longitude);
    // A result without usable coordinates names no place we can ask about.
    if (latitude === undefined || longitude === undefined) return runtimeMessages.cityNotFound;
    const forecast = await getJson(
      `${settings.openMeteoForecastOrigin}/v1/forecast?latitude=${latitude}&longitude=${longitude}&current=temperature_2m,wind_speed_10m`,
      'weather',
    );
    const current = isRecord(forecast) && isRecord(forecast.current) ? forecast.current : {};
    const temperature = reading(current.temperature_2m);
    const wind = reading(current.wind_speed_10m);
    const name = typeof place.name === 'string' && place.name.trim() ? place.name : city;
    return `${name}: ${temperature}°، الرياح ${wind} كم/س — Open-Meteo`;
  }

  async function news(): Promise<AnswerRecord> {
    const body = await getJson(`${settings.webEditionOrigin}/api/news`, 'news');
    const items: unknown[] =
      isRecord(body) && Array.isArray(body.items) ? body.items.slice(0, 6) : [];
    const titles: string[] = [];
    const sources: string[] = [];
    for (const item of items) {
      if (!isRecord(item)) continue;
      if (typeof item.title === 'string') titles.push(item.title);
      if (typeof item.href === 'string' && isSafeHttpsUrl(item.href)) sources.push(item.href);
    }
    return { text: titles.join('\n'), sources };
  }

  async function openApp(id: string): Promise<StepResult> {
    if (id === 'notes') return store.list('notes');
    if (id.includes('calc') || id.includes('math')) return runtimeMessages.calculatorHint;
    const key = webLinkKeys.find((linkKey) => id.includes(linkKey));
    if (key) return external(links[key]);
    return runtimeMessages.appNotOnDesktop;
  }

  // The executors' view of this runtime, made once.
  const tools: ToolContext<StepResult> = {
    calculate: runCalculator,
    openScreen(screen, action) {
      host.navigate(screen, action);
      if (screen === 'cv') return runtimeMessages.cvOpened;
      return action
        ? `${runtimeMessages.pdfOpened} — اختر الملفات لتنفيذ ${action}`
        : runtimeMessages.pdfOpened;
    },
    add: (kind, text) => saved(localStore.add(values(), kind, text).values),
    async addReminder(text, when) {
      const due = parseReminderTime(when ?? text);
      const answer = await saved(localStore.add(values(), 'reminders', text, due?.dueAt).values);
      return reminderAnswer(answer, due);
    },
    forget: (part) =>
      saved(
        localStore.removeWhere(
          values(),
          'memories',
          (item) => isRecord(item) && typeof item.text === 'string' && item.text.includes(part),
        ).values,
      ),
    clear: (kind) => saved(localStore.clear(values(), kind)),
    list: (kind) => store.list(kind),
    askModel: askModelHere,
    openAddress: external,
    openWebLink: (key) => external(links[key]),
    openApp,
    weather,
    news,
    notOnDesktop: () => runtimeMessages.notOnDesktop,
  };

  /** Where every call enters: checked once (unless already checked), then the risk policy. */
  async function execute(value: unknown): Promise<StepResult> {
    const call = validateToolCall(value);
    const risk = riskClassOf(call);
    if (risk === 'blocked') throw new Error(runtimeMessages.blocked);
    if (risk === 'change') {
      if (!(await ask(consentSentence(call), undefined, consentDetail(call)))) {
        throw new Error(runtimeMessages.declined);
      }
    }
    return runTool(call, tools);
  }

  async function chooseToolLocally(text: string, model: LocalModel): Promise<StepResult[]> {
    let reply: string;
    try {
      reply = await generateLocal(model, text, [], true, fetcher, connectors);
    } catch (error) {
      if (host.record().mode === 'local') {
        throw new Error(runtimeMessages.localModelLost, { cause: error });
      }
      return [await askCloud(text, fetcher, connectors)];
    }
    // An unusable choice stops here; asking the cloud would hide a faulty model.
    return [await execute(parseModelToolCall(reply))];
  }

  async function run(text: string): Promise<StepResult[]> {
    if (text.trim() === runtimeMessages.ratingRequest) {
      return rateParser(host.record(), async () => {
        await host.save();
      });
    }
    const plan = planRequest(text, { city: store.city() });
    if (plan.confidence < 0.5 || plan.steps.length === 0) {
      const model = selectedModel();
      if (model && host.record().mode !== 'cloud') return chooseToolLocally(text, model);
      return [await askModelHere(text)];
    }
    const results: StepResult[] = [];
    for (const step of plan.steps) results.push(await execute(step.command));
    return results;
  }

  return { run, execute, store, external };
}
