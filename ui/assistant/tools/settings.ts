// The settings record's rules. This edition keeps no settings of its own; the
// rules exist so that `set_setting` calls can be checked.
import { z } from 'zod';
import {
  HOUSE_ASSISTANT_ID,
  HOUSE_GAME_ID,
  HOUSE_SHELF_ID,
  HOUSE_STUDY_ID,
  HOUSE_WORSHIP_ID,
  isKnownCity,
  isKnownTopic,
  isPillarId,
} from '../data/catalogue';
import { ValidationError, problemsOf } from './validation';

export const UNKNOWN_SETTING_MESSAGE = 'إعداد غير معروف';

const DEFAULT_SHORTCUTS: readonly string[] = [
  HOUSE_SHELF_ID,
  'quran',
  HOUSE_WORSHIP_ID,
  HOUSE_STUDY_ID,
  'store',
  'calc',
  HOUSE_ASSISTANT_ID,
  HOUSE_GAME_ID,
];
const TAB_PATHS = ['/', '/books', '/tools', '/games', '/me'] as const;
const NEWS_SOURCES = ['BBC عربي', 'الجزيرة', 'الشرق'] as const;

const allDifferent = (list: readonly unknown[]): boolean => new Set(list).size === list.length;

export const settingsSchema = z.strictObject({
  theme: z.enum(['auto', 'dark', 'light']).default('auto'),
  accent: z.enum(['green', 'blue', 'purple', 'red', 'brown', 'teal']).default('green'),
  fontSize: z.enum(['small', 'normal', 'large', 'largest']).default('normal'),
  density: z.enum(['comfortable', 'compact']).default('comfortable'),
  reducedMotion: z.boolean().default(false),
  background: z.enum(['plain', 'sand', 'garden']).default('plain'),
  shortcuts: z
    .array(z.string().max(80).refine(isPillarId, { message: 'Unknown pillar id' }))
    .min(1)
    .max(8)
    .refine(allDifferent, { message: 'Repeated shortcut' })
    .default(() => [...DEFAULT_SHORTCUTS]),
  tabs: z
    .array(z.enum(TAB_PATHS))
    .min(1)
    .max(5)
    .refine(allDifferent, { message: 'Repeated tab' })
    .refine((tabs) => tabs.includes('/'), { message: 'The home tab "/" is required' })
    .default(() => [...TAB_PATHS]),
  weatherWidget: z.boolean().default(true),
  newsWidget: z.boolean().default(true),
  liveWidget: z.boolean().default(true),
  agentEnabled: z.boolean().default(true),
  agentVoice: z.boolean().default(false),
  agentSuggestions: z.boolean().default(true),
  city: z.string().max(80).refine(isKnownCity, { message: 'Unknown city' }).default('riyadh'),
  location: z.enum(['manual', 'device']).default('manual'),
  temperature: z.enum(['C', 'F']).default('C'),
  newsTopics: z
    .array(z.string().refine(isKnownTopic, { message: 'Unknown news topic' }))
    .max(6)
    .default(() => []),
  newsSources: z
    .array(z.enum(NEWS_SOURCES))
    .max(3)
    .default(() => []),
  readingNight: z.boolean().default(false),
  readingFont: z.enum(['sans', 'serif']).default('serif'),
  language: z.enum(['ar', 'en']).default('ar'),
  calendar: z.enum(['gregory', 'islamic-umalqura']).default('gregory'),
  digits: z.enum(['arab', 'latn']).default('arab'),
  childMode: z.boolean().default(false),
  developer: z.boolean().default(false),
});

export type Settings = z.output<typeof settingsSchema>;
export type SettingKey = keyof Settings;

export const settingKeys: readonly SettingKey[] = Object.freeze(
  Object.keys(settingsSchema.shape) as SettingKey[],
);

/** Full record (or raises a ValidationError); absent or undefined fields take their defaults. */
export function parseSettings(value: unknown): Settings {
  const result = settingsSchema.safeParse(value);
  if (!result.success) throw new ValidationError(problemsOf(result.error));
  return result.data;
}

function frozenDefaults(): Readonly<Settings> {
  const record = parseSettings({});
  for (const field of Object.values(record)) if (Array.isArray(field)) Object.freeze(field);
  return Object.freeze(record);
}

export const defaultSettings: Readonly<Settings> = frozenDefaults();

export function isSettingKey(key: unknown): key is SettingKey {
  return typeof key === 'string' && (settingKeys as readonly string[]).includes(key);
}

/** The defaults with one field replaced, checked by the settings rules. */
export function setOneSetting(key: string, value: unknown): Settings {
  if (!isSettingKey(key)) throw new Error(UNKNOWN_SETTING_MESSAGE);
  return parseSettings({ ...defaultSettings, [key]: value });
}
