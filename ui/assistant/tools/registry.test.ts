import { describe, expect, it } from 'vitest';
import {
  ValidationError,
  isSafeHttpsUrl,
  modelToolNames,
  needsConfirmation,
  riskClassOf,
  toolListForModels,
  toolNames,
  toolRegistry,
  validateToolCall,
  type ToolName,
} from './registry';
import { defaultSettings, parseSettings, setOneSetting, settingKeys } from './settings';

const AYAH = 'الآية خارج السورة';
const SETTING = 'إعداد أو قيمة غير صالحة';

function problemsOf(value: unknown): { path: unknown[]; code: string; message: string }[] {
  try {
    validateToolCall(value);
  } catch (error) {
    expect(error).toBeInstanceOf(ValidationError);
    return JSON.parse((error as Error).message);
  }
  throw new Error('expected a validation error');
}

describe('validateToolCall', () => {
  it.each([
    ['time without args', { tool: 'time' }],
    ['time with a field', { tool: 'time', args: { x: 1 } }],
    ['a third top-level field', { tool: 'time', args: {}, extra: true }],
    ['args as a list', { tool: 'time', args: [] }],
    ['args as null', { tool: 'time', args: null }],
    ['args as a Date', { tool: 'time', args: new Date(0) }],
    ['a "__proto__" field in args', JSON.parse('{"tool":"time","args":{"__proto__":{"a":1}}}')],
    [
      'a "__proto__" field beside text',
      JSON.parse('{"tool":"add_note","args":{"text":"x","__proto__":{}}}'),
    ],
    ['an unknown tool', { tool: 'format_disk', args: {} }],
    ['not an object', 'time'],
    ['quran surah 1 ayah 8', { tool: 'quran', args: { surah: 1, ayah: 8 } }],
    ['quran surah 1.5', { tool: 'quran', args: { surah: 1.5 } }],
    ['quran surah "2"', { tool: 'quran', args: { surah: '2' } }],
    ['quran surah 115', { tool: 'quran', args: { surah: 115 } }],
    ['blank text', { tool: 'add_note', args: { text: ' \t\u00a0\u3000\n' } }],
    ['a byte-order mark alone', { tool: 'add_note', args: { text: '\ufeff \ufeff' } }],
    // A backtracking trim takes minutes here; the test time-out catches a relapse.
    [
      'a long run of inner spaces',
      { tool: 'add_note', args: { text: 'a' + ' '.repeat(200_000) + 'b' } },
    ],
    ['501 characters', { tool: 'add_note', args: { text: 'ب'.repeat(501) } }],
    ['501 astral characters', { tool: 'add_note', args: { text: '😀'.repeat(501) } }],
    ['optional text given as null', { tool: 'weather', args: { city: null } }],
    ['optional text given empty', { tool: 'weather', args: { city: '' } }],
    ['an http link', { tool: 'open_url', args: { url: 'http://nirva.example/' } }],
    ['a link with a user name', { tool: 'open_url', args: { url: 'https://me@nirva.example/' } }],
    ['a link with a password', { tool: 'open_url', args: { url: 'https://me:pw@nirva.example/' } }],
    ['text that is no link', { tool: 'open_url', args: { url: 'nirva dot example' } }],
    ['open_app pdf', { tool: 'open_app', args: { id: 'pdf' } }],
    ['play_game calc', { tool: 'play_game', args: { id: 'calc' } }],
    ['an enum value outside the list', { tool: 'set_theme', args: { theme: 'pink' } }],
    ['pdf action outside the list', { tool: 'pdf', args: { action: 'rotate' } }],
    ['set_setting without value', { tool: 'set_setting', args: { key: 'theme' } }],
  ])('rejects %s', (_name, value) => {
    expect(problemsOf(value).length).toBeGreaterThan(0);
  });

  it.each([
    ['time with empty args', { tool: 'time', args: {} }, {}],
    [
      'quran surah 2 ayah 286',
      { tool: 'quran', args: { surah: 2, ayah: 286 } },
      { surah: 2, ayah: 286 },
    ],
    ['quran default ayah', { tool: 'quran', args: { surah: 2 } }, { surah: 2, ayah: 1 }],
    [
      '500 characters',
      { tool: 'add_note', args: { text: 'ب'.repeat(500) } },
      { text: 'ب'.repeat(500) },
    ],
    [
      '500 astral characters',
      { tool: 'add_note', args: { text: '😀'.repeat(500) } },
      { text: '😀'.repeat(500) },
    ],
    [
      'surrounding white space',
      { tool: 'add_note', args: { text: '\ufeff\u2003 شاي \u0085\n' } },
      { text: 'شاي' },
    ],
    [
      'an https link with spaces',
      { tool: 'open_url', args: { url: '  https://nirva.example/a?b=1 ' } },
      { url: 'https://nirva.example/a?b=1' },
    ],
    ['open_app settings', { tool: 'open_app', args: { id: 'settings' } }, { id: 'settings' }],
    ['weather without a city', { tool: 'weather', args: {} }, {}],
    [
      'set_setting theme dark',
      { tool: 'set_setting', args: { key: 'theme', value: 'dark' } },
      { key: 'theme', value: 'dark' },
    ],
    [
      'add_reminder fields in rule order',
      { tool: 'add_reminder', args: { when: 'بكرة', text: 'خبز' } },
      { text: 'خبز', when: 'بكرة' },
    ],
  ])('accepts %s', (_name, value, args) => {
    const call = validateToolCall(value);
    expect(call.tool).toBe(value.tool);
    expect(JSON.stringify(call.args)).toBe(JSON.stringify(args));
  });

  it('states the two program messages with their field paths', () => {
    expect(problemsOf({ tool: 'quran', args: { surah: 1, ayah: 8 } })).toEqual([
      { path: ['args', 'ayah'], code: 'custom', message: AYAH },
    ]);
    for (const args of [
      { key: 'theme', value: 'pink' },
      { key: 'volume', value: 3 },
      { key: 'shortcuts', value: ['calc', 'calc'] },
      { key: 'tabs', value: ['/books'] },
      { key: 'city', value: 'atlantis' },
    ]) {
      expect(problemsOf({ tool: 'set_setting', args })).toEqual([
        { path: ['args'], code: 'custom', message: SETTING },
      ]);
    }
  });

  it('lists every problem with path, code and English message', () => {
    const problems = problemsOf({ tool: 'add_reminder', args: { text: '', extra: 1 } });
    expect(problems.map((problem) => [problem.path, problem.code])).toEqual([
      [['args', 'text'], 'too_small'],
      [['args'], 'unrecognized_keys'],
    ]);
    expect(problems.every((problem) => /^[\x20-\x7e]+$/.test(problem.message))).toBe(true);
  });
});

describe('risk policy', () => {
  it.each([
    ['add_note', { text: 'x' }, 'safe', true],
    ['open_url', { url: 'https://nirva.example/' }, 'medium', true],
    ['remember', { text: 'x' }, 'change', true],
    ['delete_note', { id: '1' }, 'blocked', true],
    ['delete_reminder', { id: '1' }, 'blocked', true],
    ['quran', { surah: 1 }, 'safe', false],
    ['open_app', { id: 'calc' }, 'medium', false],
    ['set_setting', { key: 'theme', value: 'dark' }, 'change', true],
    ['time', {}, 'safe', false],
  ] as const)('%s is %s', (tool, args, risk, changing) => {
    const call = validateToolCall({ tool, args });
    expect(riskClassOf(call)).toBe(risk);
    expect(needsConfirmation(call)).toBe(changing);
  });

  it('a checked call passes again as it is, and cannot be changed; a copy is checked anew', () => {
    const call = validateToolCall({ tool: 'remember', args: { text: ' x ' } });
    expect(validateToolCall(call)).toBe(call);
    expect(() => {
      (call.args as { text: string }).text = '';
    }).toThrow(TypeError);
    expect(() => validateToolCall({ ...call, args: { text: '' } })).toThrow(ValidationError);
  });

  it('needsConfirmation validates the call again', () => {
    expect(() => needsConfirmation({ tool: 'remember', args: {} })).toThrow(ValidationError);
  });

  it.each([
    ['https://nirva.example/path', true],
    ['https://127.0.0.1:8443/', true],
    ['http://nirva.example/', false],
    ['https://user@nirva.example/', false],
    ['https://:secret@nirva.example/', false],
    ['javascript:alert(1)', false],
    ['/relative', false],
    ['', false],
    [42, false],
  ])('isSafeHttpsUrl(%j) is %s', (value, expected) => {
    expect(isSafeHttpsUrl(value)).toBe(expected);
  });
});

// What each rule implies for its JSON Schema, written out independently of zod.
type FieldKind =
  'text' | 'text?' | 'any' | readonly string[] | { min: number; max: number; default?: number };
const expectedFields: Record<ToolName, Record<string, FieldKind>> = {
  open_app: { id: 'text' },
  search: { q: 'text' },
  calculate: { expr: 'text' },
  weather: { city: 'text?' },
  news: { topic: 'text?' },
  live: {},
  open_book: { title: 'text' },
  continue_reading: {},
  quran: { surah: { min: 1, max: 114 }, ayah: { min: 1, max: 286, default: 1 } },
  set_theme: { theme: ['dark', 'light', 'auto'] },
  set_language: { language: ['ar', 'en'] },
  set_font_size: { size: ['small', 'normal', 'large', 'largest'] },
  play_game: { id: 'text' },
  ask_qurmo: { q: 'text' },
  add_note: { text: 'text' },
  reminder: { text: 'text' },
  open_url: { url: 'text' },
  math: { expr: 'text' },
  search_books: { q: 'text' },
  pdf: { action: ['merge', 'split', 'compress', 'images', '?'] },
  cv: { template: 'text?' },
  list_notes: {},
  delete_note: { id: 'text' },
  add_reminder: { text: 'text', when: 'text?' },
  list_reminders: {},
  delete_reminder: { id: 'text' },
  remember: { text: 'text' },
  list_memory: {},
  forget: { text: 'text' },
  clear_memory: {},
  time: {},
  hijri: {},
  prayer: {},
  exchange: { q: 'text' },
  set_setting: { key: 'text', value: 'any' },
};

function expectedSchema(fields: Record<string, FieldKind>) {
  const properties: Record<string, unknown> = {};
  const required: string[] = [];
  for (const [name, kind] of Object.entries(fields)) {
    if (kind === 'text' || kind === 'text?') {
      properties[name] = { type: 'string', minLength: 1, maxLength: 500 };
      if (kind === 'text') required.push(name);
    } else if (kind === 'any') {
      properties[name] = {};
      required.push(name);
    } else if (Array.isArray(kind)) {
      properties[name] = { type: 'string', enum: kind.filter((value) => value !== '?') };
      if (!kind.includes('?')) required.push(name);
    } else {
      const bounds = kind as { min: number; max: number; default?: number };
      properties[name] = {
        type: 'integer',
        minimum: bounds.min,
        maximum: bounds.max,
        ...(bounds.default === undefined ? {} : { default: bounds.default }),
      };
      required.push(name);
    }
  }
  return {
    $schema: 'https://json-schema.org/draft/2020-12/schema',
    type: 'object',
    properties,
    ...(required.length > 0 ? { required } : {}),
    additionalProperties: false,
  };
}

describe('tool list for models', () => {
  it('lists the 35 tools in registry order with their descriptions', () => {
    expect(toolNames).toHaveLength(35);
    expect(toolListForModels().map((entry) => entry.name)).toEqual(Object.keys(expectedFields));
    expect(toolListForModels().map((entry) => entry.description)).toEqual(
      toolNames.map((name) => toolRegistry[name].description),
    );
    expect(toolRegistry.quran.description).toBe('افتح سورة وآية');
    expect(toolRegistry.set_setting.description).toBe('غيّر إعدادًا محليًا باسم الحقل وقيمته');
  });

  it('lets local models choose only the local, undoable tools', () => {
    expect(modelToolNames).toEqual([
      'open_app',
      'calculate',
      'weather',
      'news',
      'ask_qurmo',
      'add_note',
      'open_url',
      'math',
      'pdf',
      'cv',
      'list_notes',
      'add_reminder',
      'list_reminders',
      'remember',
      'list_memory',
      'forget',
      'clear_memory',
      'time',
      'hijri',
    ]);
  });

  it.each(toolListForModels().map((entry) => [entry.name, entry] as const))(
    '%s parameters follow its argument rule',
    (name, entry) => {
      expect(entry.parameters).toEqual(expectedSchema(expectedFields[name]));
      expect(Object.keys(entry.parameters.properties as object)).toEqual(
        Object.keys(expectedFields[name]),
      );
    },
  );

  it('spells out the cases models rely on', () => {
    const byName = (name: ToolName) =>
      toolListForModels().find((entry) => entry.name === name)!.parameters;
    expect(byName('quran').required).toEqual(['surah', 'ayah']);
    expect((byName('quran').properties as Record<string, { default?: number }>).ayah?.default).toBe(
      1,
    );
    expect(byName('weather').required).toBeUndefined();
    expect(byName('add_reminder').required).toEqual(['text']);
    expect(byName('time')).not.toHaveProperty('required');
  });
});

describe('settings record', () => {
  it('fills every default for an empty record', () => {
    expect(settingKeys).toHaveLength(26);
    expect(parseSettings({})).toEqual(defaultSettings);
    expect(defaultSettings.shortcuts).toHaveLength(8);
    expect(defaultSettings.shortcuts.slice(1, 2)).toEqual(['quran']);
    expect(defaultSettings.tabs).toEqual(['/', '/books', '/tools', '/games', '/me']);
    expect(parseSettings({ theme: undefined }).theme).toBe('auto');
  });

  it('replaces one field and keeps the defaults frozen', () => {
    const record = setOneSetting('newsTopics', ['رياضة', 'رياضة']);
    expect(record.newsTopics).toEqual(['رياضة', 'رياضة']);
    expect(defaultSettings.newsTopics).toEqual([]);
    expect(Object.isFrozen(defaultSettings.shortcuts)).toBe(true);
  });

  it.each([
    ['theme', 'pink'],
    ['shortcuts', []],
    ['shortcuts', ['calc', 'calc']],
    ['shortcuts', ['pdf']],
    [
      'shortcuts',
      Array.from(
        { length: 9 },
        (_v, i) =>
          ['calc', 'notes', 'quran', 'store', 'units', 'weather', 'baloot', 'news', 'forum'][i],
      ),
    ],
    ['tabs', ['/books']],
    ['tabs', ['/', '/']],
    ['city', 'atlantis'],
    ['newsTopics', ['sport']],
    ['newsSources', ['BBC عربي', 'الجزيرة', 'الشرق', 'BBC عربي']],
    ['reducedMotion', 'yes'],
  ])('rejects %s = %j', (key, value) => {
    expect(() => setOneSetting(key, value)).toThrow(ValidationError);
  });

  it('names an unknown field', () => {
    expect(() => setOneSetting('volume', 1)).toThrow('إعداد غير معروف');
    expect(() => setOneSetting('toString', 1)).toThrow('إعداد غير معروف');
    expect(() => parseSettings({ volume: 1 })).toThrow(ValidationError);
  });
});
