// The parser's built-in example requests with the call each must produce,
// generated from their families in a fixed order (175 rows).
import { buildSettings } from '../../config/buildSettings';
import { HOUSE_GAME_ID, HOUSE_GAME_NAME_AR, HOUSE_SHELF_ID } from '../data/catalogue';
import type { ToolName } from '../tools/registry';
import { phraseTable } from './intentTables';
import { toLatinDigits } from '../text/normalize';
import { deepFreeze } from '../data/deepFreeze';

export interface ParserExample {
  readonly text: string;
  readonly tool: ToolName;
  /** As the validated call carries them: rule order, numbers as numbers, defaults filled. */
  readonly args: Readonly<Record<string, unknown>>;
}

/** Any address that passes the open_url rule, expected back unchanged. */
export const EXAMPLE_HTTPS_ADDRESS = `${buildSettings.webEditionOrigin}/tools`;

function example(text: string, tool: ToolName, args: Record<string, unknown> = {}): ParserExample {
  return { text, tool, args };
}

function openByName(): ParserExample[] {
  const apps: readonly (readonly [string, string])[] = [
    ['الحاسبة', 'calc'],
    ['حاسبة', 'calc'],
    ['القران', 'quran'],
    ['الكتب', HOUSE_SHELF_ID],
    ['الملاحظات', 'notes'],
    [HOUSE_GAME_NAME_AR, HOUSE_GAME_ID],
    ['الاعدادات', 'settings'],
    ['المتجر', 'store'],
    ['بلوت', 'baloot'],
  ];
  return ['افتح', 'شغل', 'ودني', 'خذني'].flatMap((verb) =>
    apps.map(([word, id]) => example(`${verb} ${word}`, 'open_app', { id })),
  );
}

function calculations(): ParserExample[] {
  const expressions = ['2+3', '٢٥×٤', '١٥٪ من ٢٤٠', '10/2', '2^3', 'جذر ٩', '٣+٧', '٥٠-٢٠'];
  return ['احسب', 'كم', 'حساب'].flatMap((verb) =>
    expressions.map((expr) =>
      example(`${verb} ${expr}`, 'calculate', { expr: toLatinDigits(expr) }),
    ),
  );
}

function searches(): ParserExample[] {
  const queries = ['الصلاة', 'تعليم', 'خدمة', 'تورفن', 'طقس'];
  return ['ابحث', 'دور', 'بحث'].flatMap((verb) =>
    queries.map((q) => example(`${verb} عن ${q}`, 'search', { q })),
  );
}

function weatherRequests(): ParserExample[] {
  return ['جدة', 'الرياض', 'مكة', 'الدمام', 'ابها'].flatMap((city) =>
    [`طقس ${city}`, `وش الجو في ${city}`, `كيف الجو في ${city}`].map((text) =>
      example(text, 'weather', { city }),
    ),
  );
}

function lists(): ParserExample[] {
  const groups: readonly (readonly [ToolName, readonly string[]])[] = [
    ['list_memory', ['وش تذكر عني', 'ماذا تتذكر عني', 'اعرض الذاكرة']],
    ['clear_memory', ['امسح الذاكرة', 'احذف الذاكرة']],
    ['list_notes', ['اعرض ملاحظاتي', 'قائمة الملاحظات', 'وش ملاحظاتي']],
    ['list_reminders', ['اعرض تذكيراتي', 'قائمة التذكيرات', 'وش تذكيراتي']],
  ];
  return groups.flatMap(([tool, texts]) => texts.map((text) => example(text, tool)));
}

function tools(): ParserExample[] {
  return [
    example('افتح السيرة الذاتية', 'cv'),
    example('افتح سيرتي', 'cv'),
    example('افتح PDF', 'pdf'),
    example('دمج ملفات', 'pdf', { action: 'merge' }),
    example('تقسيم ملفات', 'pdf', { action: 'split' }),
    example('ضغط ملفات', 'pdf', { action: 'compress' }),
    example('تحويل صور', 'pdf', { action: 'images' }),
  ];
}

function timeAndPrayer(): ParserExample[] {
  return [
    example('كم الساعة', 'time'),
    example('وش الوقت', 'time'),
    example('الوقت الان', 'time'),
    example('التاريخ الهجري', 'hijri'),
    example('كم التاريخ', 'hijri'),
    example('مواقيت الصلاة', 'prayer'),
    example('وقت الصلاة', 'prayer'),
  ];
}

function notesMemoryReminders(): ParserExample[] {
  const items = ['اشتري خبز', 'اشرب موية', 'اتصل باهلي', 'موعد الطبيب', 'قراءة الكتاب'];
  return items.flatMap((text) => [
    example(`اضف ملاحظة ${text}`, 'add_note', { text }),
    example(`تذكر ان ${text}`, 'remember', { text }),
    example(`ذكرني ${text}`, 'add_reminder', { text }),
  ]);
}

function localMaths(): ParserExample[] {
  return [
    'حل ٢س+٣=٧',
    'حل x^2-5x+6=0',
    'حل ٢ كم الى ميل',
    'حل ٣ كجم الى رطل',
    'حل ٣٠٪ على ٤٥٠',
  ].map((text) => example(text, 'math', { expr: toLatinDigits(text) }));
}

function newsAndLive(): ParserExample[] {
  return [
    ...['الاقتصاد', 'السعودية', 'الرياضة', 'التقنية', 'العالم'].map((topic) =>
      example(`اخبار ${topic}`, 'news', { topic }),
    ),
    ...['افتح البث', 'شغل البث', 'سمعني الموجز', 'افتح المباشر', 'البث المباشر'].map((text) =>
      example(text, 'live'),
    ),
  ];
}

function personalMemory(): ParserExample[] {
  return [
    example('مدينتي جدة', 'remember', { text: 'مدينتي جدة' }),
    example('اسمي خالد', 'remember', { text: 'اسمي خالد' }),
    example('انس اسمي', 'forget', { text: 'اسمي' }),
    example('انس مدينتي', 'forget', { text: 'مدينتي' }),
  ];
}

function phrases(): ParserExample[] {
  const left = new Set(['خلنا نلعب بلوت', 'ورني ملاحظاتي', 'سمعني الموجز']);
  return [...phraseTable]
    .filter(([phrase]) => !left.has(phrase))
    .map(([phrase, call]) => example(phrase, call.tool as ToolName, { ...call.args }));
}

function singleCases(): ParserExample[] {
  return [
    example('افتح سورة البقرة', 'quran', { surah: 2, ayah: 1 }),
    example('افتح سورة ١٨ اية ١٠', 'quran', { surah: 18, ayah: 10 }),
    example('افتح كتاب تورفن', 'open_book', { title: 'تورفن' }),
    example('اسأل قرمو عن الرياض', 'ask_qurmo', { q: 'الرياض' }),
    example(EXAMPLE_HTTPS_ADDRESS, 'open_url', { url: EXAMPLE_HTTPS_ADDRESS }),
    example('احذف ملاحظة ١', 'delete_note', { id: '1' }),
    example('احذف تذكير ٢', 'delete_reminder', { id: '2' }),
    example('ذكرني بعد ساعتين اشرب موية', 'add_reminder', {
      text: 'بعد ساعتين اشرب موية',
      when: 'بعد ساعتين',
    }),
    example('ابحث في الكتب عن تورفن', 'search_books', { q: 'تورفن' }),
  ];
}

export const parserExamples: readonly ParserExample[] = deepFreeze([
  ...openByName(),
  ...calculations(),
  ...searches(),
  ...weatherRequests(),
  ...lists(),
  ...tools(),
  ...timeAndPrayer(),
  ...notesMemoryReminders(),
  ...localMaths(),
  ...newsAndLive(),
  ...personalMemory(),
  ...phrases(),
  ...singleCases(),
]);
