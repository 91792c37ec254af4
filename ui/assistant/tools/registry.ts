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

function tool<S extends z.ZodType>(description: string, schema: S, changing = false) {
  return { description, schema, changing };
}

const registry = {
  open_app: tool(
    'افتح تطبيقًا من كتالوج نيرفا',
    z.strictObject({ id: boundedText().refine(isAppId, { message: 'Unknown app id' }) }),
  ),
  search: tool('ابحث في خدمات نيرفا', z.strictObject({ q: boundedText() })),
  calculate: tool('احسب تعبيرًا رياضيًا', z.strictObject({ expr: boundedText() })),
  weather: tool('طقس مدينة', z.strictObject({ city: boundedText().optional() })),
  news: tool('عناوين الأخبار', z.strictObject({ topic: boundedText().optional() })),
  live: tool('افتح الموجز المباشر المسموع', noArguments()),
  open_book: tool('افتح كتابًا بعنوانه', z.strictObject({ title: boundedText() })),
  continue_reading: tool('تابع آخر كتاب', noArguments()),
  quran: tool('افتح سورة وآية', quranArguments),
  set_theme: tool('غيّر المظهر', z.strictObject({ theme: z.enum(['dark', 'light', 'auto']) }), true),
  set_language: tool('غيّر اللغة', z.strictObject({ language: z.enum(['ar', 'en']) }), true),
  set_font_size: tool(
    'غيّر حجم خط الواجهة',
    z.strictObject({ size: z.enum(['small', 'normal', 'large', 'largest']) }),
    true,
  ),
  play_game: tool(
    'افتح لعبة من الكتالوج',
    z.strictObject({ id: boundedText().refine(isGameId, { message: 'Unknown game id' }) }),
  ),
  ask_qurmo: tool('اسأل قرمو سؤالًا معرفيًا', z.strictObject({ q: boundedText() })),
  add_note: tool('أضف ملاحظة محلية', z.strictObject({ text: boundedText() }), true),
  reminder: tool(
    'أضف تذكيرًا إلى قائمة المهام المحلية دون إشعار',
    z.strictObject({ text: boundedText() }),
    true,
  ),
  open_url: tool(
    'افتح رابط HTTPS في متصفح نيرفا',
    z.strictObject({
      url: boundedText().refine(isSafeHttpsUrl, { message: 'Not a safe https URL' }),
    }),
    true,
  ),
  math: tool('حل رياضي محلي', z.strictObject({ expr: boundedText() })),
  search_books: tool('ابحث في الكتب', z.strictObject({ q: boundedText() })),
  pdf: tool(
    'استوديو PDF',
    z.strictObject({ action: z.enum(['merge', 'split', 'compress', 'images']).optional() }),
  ),
  cv: tool('منشئ السيرة الذاتية', z.strictObject({ template: boundedText().optional() })),
  list_notes: tool('اعرض الملاحظات المحلية', noArguments()),
  delete_note: tool('احذف ملاحظة', z.strictObject({ id: boundedText() }), true),
  add_reminder: tool(
    'تذكير محلي بوقت الجهاز',
    z.strictObject({ text: boundedText(), when: boundedText().optional() }),
    true,
  ),
  list_reminders: tool('اعرض التذكيرات', noArguments()),
  delete_reminder: tool('احذف تذكيرا', z.strictObject({ id: boundedText() }), true),
  remember: tool('احفظ ذاكرة محلية', z.strictObject({ text: boundedText() }), true),
  list_memory: tool('اعرض الذاكرة المحلية', noArguments()),
  forget: tool('انس ذاكرة محلية', z.strictObject({ text: boundedText() }), true),
  clear_memory: tool('امسح الذاكرة المحلية', noArguments(), true),
  time: tool('وقت الجهاز', noArguments()),
  hijri: tool('التاريخ الهجري', noArguments()),
  prayer: tool('مواقيت الصلاة', noArguments()),
  exchange: tool('تحويل العملات', z.strictObject({ q: boundedText() })),
  set_setting: tool('غيّر إعدادًا محليًا باسم الحقل وقيمته', settingArguments, true),
};

type Registry = typeof registry;
export type ToolName = keyof Registry;

export interface ToolEntry {
  readonly description: string;
  readonly schema: z.ZodType;
  readonly changing: boolean;
}

/** Tool name → entry, in registry order. */
export const toolRegistry: Readonly<Record<ToolName, ToolEntry>> = Object.freeze(registry);

export const toolNames: readonly ToolName[] = Object.freeze(Object.keys(registry) as ToolName[]);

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
  [K in ToolName]: { readonly tool: K; readonly args: z.output<Registry[K]['schema']> };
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

/** Checks a proposed call; raises a ValidationError listing every problem. */
export function validateToolCall(value: unknown): ValidatedCall {
  const envelope = callEnvelope.safeParse(value);
  if (!envelope.success) throw new ValidationError(problemsOf(envelope.error));
  const { tool: name, args } = envelope.data;
  const parsed = registry[name].schema.safeParse(args);
  if (!parsed.success) throw new ValidationError(problemsOf(parsed.error, ['args']));
  return { tool: name, args: parsed.data } as ValidatedCall;
}

/** Validates again and tells whether the tool changes stored data. */
export function needsConfirmation(call: unknown): boolean {
  return registry[validateToolCall(call).tool].changing;
}

export type RiskClass = 'safe' | 'medium' | 'change' | 'blocked';

const MEDIUM_TOOLS: ReadonlySet<ToolName> = new Set<ToolName>([
  'open_url',
  'open_app',
  'play_game',
  'open_book',
  'search_books',
  'continue_reading',
  'live',
  'search',
  'prayer',
  'exchange',
]);

export function riskClassOf(call: ValidatedCall): RiskClass {
  if (call.tool === 'add_note') return 'safe';
  if (call.tool === 'delete_note' || call.tool === 'delete_reminder') return 'blocked';
  if (MEDIUM_TOOLS.has(call.tool)) return 'medium';
  if (needsConfirmation(call)) return 'change';
  return 'safe';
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
      parameters: parametersOf(registry[name].schema),
    })),
  );
  return modelTools;
}
