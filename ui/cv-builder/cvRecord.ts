// The one CV the builder keeps: its shape, defaults, reading rules and edits.

export type CvLang = 'ar' | 'en';
export type CvTemplate = 'classic' | 'modern' | 'compact';

export interface CvEntry {
  title: string;
  org: string;
  period: string;
  details: string;
}

export interface CvRecord {
  lang: CvLang;
  template: CvTemplate;
  accent: string;
  name: string;
  headline: string;
  phone: string;
  email: string;
  city: string;
  link: string;
  summary: string;
  experience: CvEntry[];
  education: CvEntry[];
  skills: string;
  languages: string;
  certificates: string;
}

export type CvList = 'experience' | 'education';
export type CvTextField = Exclude<keyof CvRecord, CvList | 'lang' | 'template'>;

export const DEFAULT_ACCENT = '#146455';
export const ACCENTS = [DEFAULT_ACCENT, '#1d4ed8', '#7c2d12', '#334155', '#9d174d'] as const;
export const MAX_ENTRIES = 12;

export const TEMPLATES: readonly { id: CvTemplate; label: string }[] = [
  { id: 'classic', label: 'كلاسيكي' },
  { id: 'modern', label: 'حديث بعمود جانبي' },
  { id: 'compact', label: 'مختصر بصفحة واحدة' },
];

const TEXT_LIMITS = {
  name: 120,
  headline: 160,
  phone: 40,
  email: 120,
  city: 80,
  link: 200,
  summary: 1500,
  skills: 800,
  languages: 400,
  certificates: 800,
} as const;

const ENTRY_LIMITS = { title: 200, org: 200, period: 80, details: 2000 } as const;

const ACCENT_PATTERN = /^#[0-9a-f]{6}$/i;

export function emptyEntry(): CvEntry {
  return { title: '', org: '', period: '', details: '' };
}

export function emptyCv(): CvRecord {
  return {
    lang: 'ar',
    template: 'modern',
    accent: DEFAULT_ACCENT,
    name: '',
    headline: '',
    phone: '',
    email: '',
    city: '',
    link: '',
    summary: '',
    experience: [emptyEntry()],
    education: [emptyEntry()],
    skills: '',
    languages: '',
    certificates: '',
  };
}

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/**
 * Text cut to `limit` UTF-16 code units, untrimmed; anything else is empty text.
 * A cut that would split a surrogate pair drops the lone half instead of keeping it.
 */
export function clipText(value: unknown, limit: number): string {
  if (typeof value !== 'string') return '';
  if (value.length <= limit) return value;
  const end = isHighSurrogate(value.charCodeAt(limit - 1)) ? limit - 1 : limit;
  return value.slice(0, end);
}

type Fields = Record<string, unknown>;

function asFields(value: unknown): Fields | undefined {
  return typeof value === 'object' && value !== null ? (value as Fields) : undefined;
}

function readEntry(value: unknown): CvEntry {
  const fields = asFields(value) ?? {};
  return {
    title: clipText(fields.title, ENTRY_LIMITS.title),
    org: clipText(fields.org, ENTRY_LIMITS.org),
    period: clipText(fields.period, ENTRY_LIMITS.period),
    details: clipText(fields.details, ENTRY_LIMITS.details),
  };
}

function readEntries(value: unknown): CvEntry[] {
  return Array.isArray(value) ? value.slice(0, MAX_ENTRIES).map(readEntry) : [];
}

function readTemplate(value: unknown): CvTemplate {
  return TEMPLATES.find((template) => template.id === value)?.id ?? 'modern';
}

/** Any stored or imported value as a valid record, repaired field by field. */
export function sanitizeCv(value: unknown): CvRecord {
  const fields = asFields(value);
  if (!fields) return emptyCv();
  const text = (key: keyof typeof TEXT_LIMITS) => clipText(fields[key], TEXT_LIMITS[key]);
  return {
    lang: fields.lang === 'en' ? 'en' : 'ar',
    template: readTemplate(fields.template),
    accent:
      typeof fields.accent === 'string' && ACCENT_PATTERN.test(fields.accent)
        ? fields.accent
        : DEFAULT_ACCENT,
    name: text('name'),
    headline: text('headline'),
    phone: text('phone'),
    email: text('email'),
    city: text('city'),
    link: text('link'),
    summary: text('summary'),
    experience: readEntries(fields.experience),
    education: readEntries(fields.education),
    skills: text('skills'),
    languages: text('languages'),
    certificates: text('certificates'),
  };
}

/** The example CV offered while the name is empty. */
/** The example CV, in the sheet's language. */
export function sampleCv(lang: CvLang = 'ar'): CvRecord {
  if (lang === 'en') return englishSampleCv();
  return {
    ...emptyCv(),
    name: 'سارة العتيبي',
    headline: 'محللة بيانات',
    phone: '05xxxxxxxx',
    email: 'sara.example@example.com',
    city: 'الرياض',
    link: 'linkedin.com/in/sara-example',
    summary:
      'محللة بيانات بخبرة ثلاث سنوات في تحويل البيانات إلى قرارات واضحة، أجيد بناء لوحات المتابعة وتنظيف البيانات وعرض النتائج لغير المتخصصين.',
    experience: [
      {
        title: 'محللة بيانات',
        org: 'شركة مثال للتقنية',
        period: '2023 — الآن',
        details: [
          'بناء لوحات متابعة أسبوعية للإدارة',
          'أتمتة تقارير المبيعات وتقليل وقت إعدادها',
          'العمل مع فرق التسويق على قياس الحملات',
        ].join('\n'),
      },
      {
        title: 'متدربة تحليل بيانات',
        org: 'جهة مثال',
        period: '2022',
        details: ['تنظيف بيانات العملاء وتوحيدها', 'إعداد عروض مختصرة للنتائج'].join('\n'),
      },
    ],
    education: [
      { title: 'بكالوريوس نظم المعلومات', org: 'جامعة مثال', period: '2018 — 2022', details: '' },
    ],
    skills: 'SQL، Excel المتقدم، Power BI، Python، عرض النتائج',
    languages: 'العربية (اللغة الأم)، الإنجليزية (متقدم)',
    certificates: 'شهادة تحليل بيانات (مثال)',
  };
}

function englishSampleCv(): CvRecord {
  return {
    ...emptyCv(),
    lang: 'en',
    name: 'Sarah Al-Otaibi',
    headline: 'Data Analyst',
    phone: '05xxxxxxxx',
    email: 'sara.example@example.com',
    city: 'Riyadh',
    link: 'linkedin.com/in/sara-example',
    summary:
      'Data analyst with three years of experience turning data into clear decisions. I build dashboards, clean data and present results to non-specialists.',
    experience: [
      {
        title: 'Data Analyst',
        org: 'Example Tech Company',
        period: '2023 — present',
        details: [
          'Built weekly dashboards for management',
          'Automated sales reports and cut their preparation time',
          'Worked with marketing teams on measuring campaigns',
        ].join('\n'),
      },
      {
        title: 'Data Analysis Intern',
        org: 'Example Organisation',
        period: '2022',
        details: ['Cleaned and unified customer data', 'Prepared short result briefings'].join(
          '\n',
        ),
      },
    ],
    education: [
      {
        title: 'BSc in Information Systems',
        org: 'Example University',
        period: '2018 — 2022',
        details: '',
      },
    ],
    skills: 'SQL, Advanced Excel, Power BI, Python, Presenting results',
    languages: 'Arabic (native), English (advanced)',
    certificates: 'Data Analysis Certificate (example)',
  };
}

// Edits made by the screen. While editing nothing is cut or counted: the next reading does it.

export function mergeCv(record: CvRecord, fields: Partial<CvRecord>): CvRecord {
  return { ...record, ...fields };
}

export function changeEntry(
  record: CvRecord,
  list: CvList,
  index: number,
  fields: Partial<CvEntry>,
): CvRecord {
  const entries = record[list].map((entry, at) => (at === index ? { ...entry, ...fields } : entry));
  return { ...record, [list]: entries };
}

export function addEntry(record: CvRecord, list: CvList): CvRecord {
  return { ...record, [list]: [...record[list], emptyEntry()] };
}

export function removeEntry(record: CvRecord, list: CvList, index: number): CvRecord {
  return { ...record, [list]: record[list].filter((_entry, at) => at !== index) };
}

export function backupFileName(dateIso: string): string {
  return `nirva-cv-${dateIso}.json`;
}
