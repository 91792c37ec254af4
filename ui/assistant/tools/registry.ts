// The closed list of tools the assistant may run: argument rules, the
// "changing" flag, risk classes and the tool list handed to local models.
import { z } from 'zod';
import { ayahCountOf, isAppId, isGameId } from '../data/catalogue';
import { setOneSetting } from './settings';
import { ValidationError, boundedText, problemsOf } from './validation';
import { deepFreeze } from '../data/deepFreeze';
import { isSafeHttpsUrl } from './httpsUrl';

export { ValidationError } from './validation';

export const AYAH_OUTSIDE_SURAH_MESSAGE = 'الآية خارج السورة';
export const INVALID_SETTING_MESSAGE = 'إعداد أو قيمة غير صالحة';

export { isSafeHttpsUrl } from './httpsUrl';

const noArguments = () => z.strictObject({});

const quranArguments = z
  .strictObject({
    surah: z.number().int().min(1).max(114),
    ayah: z.number().int().min(1).max(286).default(1),
  })
  .superRefine((args, ctx) => {
    if (args.ayah > ayahCountOf(args.surah)) {
      ctx.addIssue({ code: 'custom', path: ['ayah'], message: AYAH_OUTSIDE_SURAH_MESSAGE });
    }
  });

const settingArguments = z
  .strictObject({ key: boundedText(), value: z.unknown() })
  .superRefine((args, ctx) => {
    try {
      setOneSetting(args.key, args.value);
    } catch {
      ctx.addIssue({ code: 'custom', path: [], message: INVALID_SETTING_MESSAGE });
    }
  });

export type RiskClass = 'safe' | 'medium' | 'change' | 'blocked';
export type ListKind = 'notes' | 'reminders' | 'memories';

/**
 * What an executor may ask of the runtime that runs it. The runtime supplies the
 * services (storage, network, navigation, the model); the executor only picks one.
 */
export interface ToolContext<Result> {
  calculate(expr: string): Result;
  openScreen(screen: 'pdf' | 'cv', action?: string): string;
  add(kind: ListKind, text: string): Promise<string>;
  addReminder(text: string, when?: string): Promise<string>;
  forget(part: string): Promise<string>;
  clear(kind: ListKind): Promise<string>;
  list(kind: ListKind): Result;
  askModel(question: string): Promise<Result | string>;
  openAddress(address: string): Promise<string>;
  openWebLink(key: 'books' | 'games'): Promise<string>;
  openApp(id: string): Promise<Result | string>;
  weather(city: string | undefined): Promise<string>;
  news(): Promise<Result>;
  /** The tool exists on the web edition only. */
  notOnDesktop(): string;
}

type Executor<Args> = <Result>(
  args: Args,
  context: ToolContext<Result>,
) => Result | string | Promise<Result | string>;

interface ToolDefinition<S extends z.ZodType> {
  readonly description: string;
  readonly args: S;
  readonly risk: RiskClass;
  /** Changes stored data (asks for confirmation unless its risk class says otherwise). */
  readonly changing?: boolean;
  /** Local models may choose it. */
  readonly forModels?: boolean;
  readonly run: Executor<z.output<S>>;
}

function tool<S extends z.ZodType>(definition: ToolDefinition<S>) {
  return definition;
}

const notOnDesktop: Executor<unknown> = (_args, context) => context.notOnDesktop();
const now = () => new Date();

// One entry per tool: its argument rule, risk class, whether models may choose it, and what
// running it does. Order matters: it is the order models are told.
const registry = {
  open_app: tool({
    description: 'افتح تطبيقًا من كتالوج نيرفا',
    args: z.strictObject({ id: boundedText().refine(isAppId, { message: 'Unknown app id' }) }),
    risk: 'medium',
    forModels: true,
    run: ({ id }, context) => context.openApp(id),
  }),
  search: tool({
    description: 'ابحث في خدمات نيرفا',
    args: z.strictObject({ q: boundedText() }),
    risk: 'medium',
    run: notOnDesktop,
  }),
  calculate: tool({
    description: 'احسب تعبيرًا رياضيًا',
    args: z.strictObject({ expr: boundedText() }),
    risk: 'safe',
    forModels: true,
    run: ({ expr }, context) => context.calculate(expr),
  }),
  weather: tool({
    description: 'طقس مدينة',
    args: z.strictObject({ city: boundedText().optional() }),
    risk: 'safe',
    forModels: true,
    run: ({ city }, context) => context.weather(city),
  }),
  news: tool({
    description: 'عناوين الأخبار',
    args: z.strictObject({ topic: boundedText().optional() }),
    risk: 'safe',
    forModels: true,
    run: (_args, context) => context.news(),
  }),
  live: tool({
    description: 'افتح الموجز المباشر المسموع',
    args: noArguments(),
    risk: 'medium',
    run: notOnDesktop,
  }),
  open_book: tool({
    description: 'افتح كتابًا بعنوانه',
    args: z.strictObject({ title: boundedText() }),
    risk: 'medium',
    run: (_args, context) => context.openWebLink('books'),
  }),
  continue_reading: tool({
    description: 'تابع آخر كتاب',
    args: noArguments(),
    risk: 'medium',
    run: (_args, context) => context.openWebLink('books'),
  }),
  quran: tool({
    description: 'افتح سورة وآية',
    args: quranArguments,
    risk: 'safe',
    run: notOnDesktop,
  }),
  set_theme: tool({
    description: 'غيّر المظهر',
    args: z.strictObject({ theme: z.enum(['dark', 'light', 'auto']) }),
    risk: 'change',
    changing: true,
    run: notOnDesktop,
  }),
  set_language: tool({
    description: 'غيّر اللغة',
    args: z.strictObject({ language: z.enum(['ar', 'en']) }),
    risk: 'change',
    changing: true,
    run: notOnDesktop,
  }),
  set_font_size: tool({
    description: 'غيّر حجم خط الواجهة',
    args: z.strictObject({ size: z.enum(['small', 'normal', 'large', 'largest']) }),
    risk: 'change',
    changing: true,
    run: notOnDesktop,
  }),
  play_game: tool({
    description: 'افتح لعبة من الكتالوج',
    args: z.strictObject({ id: boundedText().refine(isGameId, { message: 'Unknown game id' }) }),
    risk: 'medium',
    run: (_args, context) => context.openWebLink('games'),
  }),
  ask_qurmo: tool({
    description: 'اسأل قرمو سؤالًا معرفيًا',
    args: z.strictObject({ q: boundedText() }),
    risk: 'safe',
    forModels: true,
    run: ({ q }, context) => context.askModel(q),
  }),
  // Adding a note changes data but is harmless, so it runs without a question.
  add_note: tool({
    description: 'أضف ملاحظة محلية',
    args: z.strictObject({ text: boundedText() }),
    risk: 'safe',
    changing: true,
    forModels: true,
    run: ({ text }, context) => context.add('notes', text),
  }),
  reminder: tool({
    description: 'أضف تذكيرًا إلى قائمة المهام المحلية دون إشعار',
    args: z.strictObject({ text: boundedText() }),
    risk: 'change',
    changing: true,
    run: ({ text }, context) => context.addReminder(text),
  }),
  open_url: tool({
    description: 'افتح رابط HTTPS في متصفح نيرفا',
    args: z.strictObject({
      url: boundedText().refine(isSafeHttpsUrl, { message: 'Not a safe https URL' }),
    }),
    risk: 'medium',
    changing: true,
    forModels: true,
    run: ({ url }, context) => context.openAddress(url),
  }),
  math: tool({
    description: 'حل رياضي محلي',
    args: z.strictObject({ expr: boundedText() }),
    risk: 'safe',
    forModels: true,
    run: ({ expr }, context) => context.calculate(expr),
  }),
  search_books: tool({
    description: 'ابحث في الكتب',
    args: z.strictObject({ q: boundedText() }),
    risk: 'medium',
    run: (_args, context) => context.openWebLink('books'),
  }),
  pdf: tool({
    description: 'استوديو PDF',
    args: z.strictObject({ action: z.enum(['merge', 'split', 'compress', 'images']).optional() }),
    risk: 'safe',
    forModels: true,
    run: ({ action }, context) => context.openScreen('pdf', action),
  }),
  cv: tool({
    description: 'منشئ السيرة الذاتية',
    args: z.strictObject({ template: boundedText().optional() }),
    risk: 'safe',
    forModels: true,
    run: (_args, context) => context.openScreen('cv'),
  }),
  list_notes: tool({
    description: 'اعرض الملاحظات المحلية',
    args: noArguments(),
    risk: 'safe',
    forModels: true,
    run: (_args, context) => context.list('notes'),
  }),
  // Deleting is never done on a request: the user clears data from the settings.
  delete_note: tool({
    description: 'احذف ملاحظة',
    args: z.strictObject({ id: boundedText() }),
    risk: 'blocked',
    changing: true,
    run: notOnDesktop,
  }),
  add_reminder: tool({
    description: 'تذكير محلي بوقت الجهاز',
    args: z.strictObject({ text: boundedText(), when: boundedText().optional() }),
    risk: 'change',
    changing: true,
    forModels: true,
    run: ({ text, when }, context) => context.addReminder(text, when),
  }),
  list_reminders: tool({
    description: 'اعرض التذكيرات',
    args: noArguments(),
    risk: 'safe',
    forModels: true,
    run: (_args, context) => context.list('reminders'),
  }),
  delete_reminder: tool({
    description: 'احذف تذكيرا',
    args: z.strictObject({ id: boundedText() }),
    risk: 'blocked',
    changing: true,
    run: notOnDesktop,
  }),
  remember: tool({
    description: 'احفظ ذاكرة محلية',
    args: z.strictObject({ text: boundedText() }),
    risk: 'change',
    changing: true,
    forModels: true,
    run: ({ text }, context) => context.add('memories', text),
  }),
  list_memory: tool({
    description: 'اعرض الذاكرة المحلية',
    args: noArguments(),
    risk: 'safe',
    forModels: true,
    run: (_args, context) => context.list('memories'),
  }),
  forget: tool({
    description: 'انس ذاكرة محلية',
    args: z.strictObject({ text: boundedText() }),
    risk: 'change',
    changing: true,
    forModels: true,
    run: ({ text }, context) => context.forget(text),
  }),
  clear_memory: tool({
    description: 'امسح الذاكرة المحلية',
    args: noArguments(),
    risk: 'change',
    changing: true,
    forModels: true,
    run: (_args, context) => context.clear('memories'),
  }),
  time: tool({
    description: 'وقت الجهاز',
    args: noArguments(),
    risk: 'safe',
    forModels: true,
    run: () => now().toLocaleString('ar'),
  }),
  hijri: tool({
    description: 'التاريخ الهجري',
    args: noArguments(),
    risk: 'safe',
    forModels: true,
    run: () => now().toLocaleDateString('ar-SA-u-ca-islamic'),
  }),
  prayer: tool({
    description: 'مواقيت الصلاة',
    args: noArguments(),
    risk: 'medium',
    run: notOnDesktop,
  }),
  exchange: tool({
    description: 'تحويل العملات',
    args: z.strictObject({ q: boundedText() }),
    risk: 'medium',
    run: notOnDesktop,
  }),
  set_setting: tool({
    description: 'غيّر إعدادًا محليًا باسم الحقل وقيمته',
    args: settingArguments,
    risk: 'change',
    changing: true,
    run: notOnDesktop,
  }),
};

type Registry = typeof registry;
export type ToolName = keyof Registry;

export interface ToolEntry {
  readonly description: string;
  readonly args: z.ZodType;
  readonly risk: RiskClass;
  readonly changing?: boolean;
  readonly forModels?: boolean;
}

/** Tool name → entry, in registry order. */
export const toolRegistry: Readonly<Record<ToolName, ToolEntry>> = Object.freeze(registry);

export const toolNames: readonly ToolName[] = Object.freeze(Object.keys(registry) as ToolName[]);

/** The tools local models may choose, in registry order. */
export const modelToolNames: readonly ToolName[] = Object.freeze(
  toolNames.filter((name) => registry[name].forModels === true),
);

export function isToolName(name: unknown): name is ToolName {
  return typeof name === 'string' && Object.prototype.hasOwnProperty.call(registry, name);
}

/** A call as a rule, the planner or a model proposes it; not yet checked. */
export interface ToolCall {
  readonly tool: string;
  readonly args: Readonly<Record<string, unknown>>;
}

/** A checked call: a registry tool and the arguments its rule produced. */
export type ValidatedCall = {
  [K in ToolName]: { readonly tool: K; readonly args: z.output<Registry[K]['args']> };
}[ToolName];

function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const prototype: unknown = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

const callEnvelope = z.strictObject({
  tool: z.enum(toolNames as [ToolName, ...ToolName[]]),
  // Checked by hand and passed on as is: a copying record rule would hide a "__proto__" key
  // from the strict argument rule.
  args: z.custom<Record<string, unknown>>(isPlainObject, { message: 'Expected a plain object' }),
});

// Calls this module has checked: a call that was checked once (by the parser, say) is not
// checked again where it enters the runtime, and a look-alike object cannot pass for one.
const checkedCalls = new WeakSet<object>();

/** Checks a proposed call; raises a ValidationError listing every problem. */
export function validateToolCall(value: unknown): ValidatedCall {
  if (typeof value === 'object' && value !== null && checkedCalls.has(value)) {
    return value as ValidatedCall;
  }
  const envelope = callEnvelope.safeParse(value);
  if (!envelope.success) throw new ValidationError(problemsOf(envelope.error));
  const { tool: name, args } = envelope.data;
  const parsed = registry[name].args.safeParse(args);
  if (!parsed.success) throw new ValidationError(problemsOf(parsed.error, ['args']));
  // Frozen, so that a checked call cannot be changed after its check.
  const call = Object.freeze({ tool: name, args: Object.freeze(parsed.data) }) as ValidatedCall;
  checkedCalls.add(call);
  return call;
}

/** Validates a proposed call and tells whether the tool changes stored data. */
export function needsConfirmation(call: unknown): boolean {
  return registry[validateToolCall(call).tool].changing === true;
}

export function riskClassOf(call: ValidatedCall): RiskClass {
  return registry[call.tool].risk;
}

/** Runs a checked call's executor with the services the runtime gives it. */
export function runTool<Result>(
  call: ValidatedCall,
  context: ToolContext<Result>,
): Result | string | Promise<Result | string> {
  const run = registry[call.tool].run as Executor<typeof call.args>;
  return run(call.args, context);
}

export interface ModelTool {
  readonly name: ToolName;
  readonly description: string;
  readonly parameters: Readonly<Record<string, unknown>>;
}

/**
 * JSON Schema (draft 2020-12) of an argument rule as validation outputs it:
 * defaulted fields count as required; checks JSON Schema cannot say (catalogue
 * membership, the https test, cross-checks) are left out.
 */
function parametersOf(schema: z.ZodType): Record<string, unknown> {
  const json = z.toJSONSchema(schema, { io: 'output', target: 'draft-2020-12' }) as Record<
    string,
    unknown
  >;
  if (Array.isArray(json.required) && json.required.length === 0) delete json.required;
  return json;
}

let modelTools: readonly ModelTool[] | undefined;

/**
 * The registry as models are told it, made on first use: the JSON Schema output is the costliest
 * part of loading the assistant, and most sessions never ask a model.
 */
export function toolListForModels(): readonly ModelTool[] {
  modelTools ??= deepFreeze(
    toolNames.map((name) => ({
      name,
      description: registry[name].description,
      parameters: parametersOf(registry[name].args),
    })),
  );
  return modelTools;
}
