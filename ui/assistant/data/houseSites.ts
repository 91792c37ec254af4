// The maker's other web sites and services, as literal rows. Addresses live on
// reserved example hosts; the web edition links to them from its directory.

export type Audience = 'personal' | 'work';

export interface LocalisedText {
  readonly ar: string;
  readonly en: string;
}

export interface HouseSiteRow {
  readonly id: string;
  readonly href: string;
  readonly icon: string;
  readonly title: LocalisedText;
  readonly blurb: LocalisedText;
  readonly keywords: readonly string[];
  readonly category: 'life';
  readonly lane: 'house';
  readonly audience: readonly Audience[];
  readonly launcher: boolean;
  readonly directory: boolean;
}

/** Ids other modules rely on (shortcut defaults, parser aliases). */
export const HOUSE_WORSHIP_ID = 'ibadah';
export const HOUSE_SHELF_ID = 'shelf';
export const HOUSE_INDEX_ID = 'sites';
export const HOUSE_ASSISTANT_ID = 'qurmo';
export const HOUSE_STUDY_ID = 'study';
export const HOUSE_GAMES_SITE_ID = 'arcade';
export const HOUSE_GAME_SITE_IDS: readonly string[] = ['arcade', 'puzzles', 'kids-play'];
export const HOUSE_MARKET_IDS: readonly string[] = ['stocks', 'gold', 'fx'];

type Row = Omit<HouseSiteRow, 'category' | 'lane' | 'launcher' | 'directory' | 'audience'> & {
  readonly audience?: readonly Audience[];
  readonly launcher?: boolean;
  readonly directory?: boolean;
};

const P: readonly Audience[] = ['personal'];
const PW: readonly Audience[] = ['personal', 'work'];

const rows: readonly Row[] = [
  {
    id: HOUSE_WORSHIP_ID,
    href: 'https://www.ibadah.example/',
    icon: 'Sunrise',
    title: { ar: 'عبادة', en: 'Ibadah' },
    blurb: { ar: 'مواقيت الصلاة والأذكار والقبلة', en: 'Prayer times, adhkar and qibla' },
    keywords: ['صلاة', 'اذكار', 'قبلة', 'worship', 'prayer'],
    launcher: true,
  },
  {
    id: HOUSE_SHELF_ID,
    href: 'https://shelf.nirva.example/',
    icon: 'Library',
    title: { ar: 'رف الكتب', en: 'Bookshelf' },
    blurb: { ar: 'كتب مجانية تقرؤها في المتصفح', en: 'Free books to read in the browser' },
    keywords: ['كتب', 'مكتبة', 'قراءة', 'books', 'library'],
    launcher: true,
  },
  {
    id: HOUSE_INDEX_ID,
    href: 'https://www.sites.nirva.example/',
    icon: 'LayoutGrid',
    title: { ar: 'دليل مواقع نيرفا', en: 'Nirva sites' },
    blurb: { ar: 'كل مواقعنا في صفحة واحدة', en: 'All our sites on one page' },
    keywords: ['مواقع', 'دليل', 'sites', 'index'],
    audience: PW,
    launcher: true,
    directory: false,
  },
  {
    id: HOUSE_ASSISTANT_ID,
    href: 'https://assistant.nirva.example/',
    icon: 'Sparkles',
    title: { ar: 'قرمو', en: 'Qurmo' },
    blurb: { ar: 'مساعد يجيب بالعربية', en: 'An assistant that answers in Arabic' },
    keywords: ['مساعد', 'سؤال', 'assistant', 'ai'],
    audience: PW,
  },
  {
    id: HOUSE_GAMES_SITE_ID,
    href: 'https://arcade.nirva.example/',
    icon: 'Gamepad2',
    title: { ar: 'ملعب نيرفا', en: 'Nirva arcade' },
    blurb: { ar: 'ألعاب خفيفة بلا إعلانات', en: 'Light games without ads' },
    keywords: ['العاب', 'لعب', 'games', 'arcade'],
  },
  {
    id: 'puzzles',
    href: 'https://puzzles.nirva.example/',
    icon: 'Puzzle',
    title: { ar: 'ألغاز نيرفا', en: 'Nirva puzzles' },
    blurb: { ar: 'ألغاز يومية تشحذ الذهن', en: 'Daily puzzles to sharpen the mind' },
    keywords: ['الغاز', 'لغز', 'puzzles'],
  },
  {
    id: 'kids-play',
    href: 'https://kids.nirva.example/',
    icon: 'Baby',
    title: { ar: 'ألعاب الصغار', en: 'Kids play' },
    blurb: { ar: 'ألعاب تعليمية آمنة للأطفال', en: 'Safe learning games for children' },
    keywords: ['اطفال', 'صغار', 'kids'],
  },
  {
    id: 'toolbox',
    href: 'https://tools.nirva.example/',
    icon: 'Wrench',
    title: { ar: 'عدة نيرفا', en: 'Nirva toolbox' },
    blurb: { ar: 'أدوات يومية مجانية', en: 'Free everyday tools' },
    keywords: ['ادوات', 'عدة', 'tools'],
    audience: PW,
  },
  {
    id: HOUSE_STUDY_ID,
    href: 'https://study.nirva.example/',
    icon: 'GraduationCap',
    title: { ar: 'مذاكرة', en: 'Study' },
    blurb: { ar: 'دروس وتمارين للطلاب', en: 'Lessons and exercises for students' },
    keywords: ['دراسة', 'دروس', 'study', 'school'],
  },
  {
    id: 'stocks',
    href: 'https://stocks.nirva.example/',
    icon: 'TrendingUp',
    title: { ar: 'مؤشر الأسهم', en: 'Stock index' },
    blurb: { ar: 'حركة السوق لحظة بلحظة', en: 'The market as it moves' },
    keywords: ['اسهم', 'سوق', 'stocks', 'market'],
    audience: PW,
  },
  {
    id: 'gold',
    href: 'https://gold.nirva.example/',
    icon: 'Coins',
    title: { ar: 'سعر الذهب', en: 'Gold price' },
    blurb: { ar: 'أسعار الذهب بالعيارات', en: 'Gold prices by carat' },
    keywords: ['ذهب', 'عيار', 'gold'],
  },
  {
    id: 'fx',
    href: 'https://fx.nirva.example/',
    icon: 'Banknote',
    title: { ar: 'أسعار العملات', en: 'Currency rates' },
    blurb: { ar: 'أسعار العملات مقابل الريال', en: 'Currencies against the riyal' },
    keywords: ['عملات', 'ريال', 'دولار', 'currency', 'fx'],
    audience: PW,
  },
  {
    id: 'compare',
    href: 'https://compare.nirva.example/',
    icon: 'Scale',
    title: { ar: 'قارن الأسعار', en: 'Price compare' },
    blurb: { ar: 'قارن الأسعار بين المتاجر', en: 'Compare prices across shops' },
    keywords: ['مقارنة', 'اسعار', 'compare', 'prices'],
  },
  {
    id: 'dictionary',
    href: 'https://dict.nirva.example/',
    icon: 'Languages',
    title: { ar: 'معجم نيرفا', en: 'Nirva dictionary' },
    blurb: { ar: 'معاني الكلمات وأصولها', en: 'Word meanings and roots' },
    keywords: ['معجم', 'قاموس', 'معنى', 'dictionary'],
    audience: PW,
  },
  {
    id: 'kitchen',
    href: 'https://kitchen.nirva.example/',
    icon: 'ChefHat',
    title: { ar: 'مطبخ نيرفا', en: 'Nirva kitchen' },
    blurb: { ar: 'وصفات بيتية بخطوات واضحة', en: 'Home recipes in clear steps' },
    keywords: ['طبخ', 'وصفات', 'recipes', 'kitchen'],
  },
  {
    id: 'trips',
    href: 'https://trips.nirva.example/',
    icon: 'Plane',
    title: { ar: 'دليل السفر', en: 'Travel guide' },
    blurb: { ar: 'وجهات ونصائح للمسافر', en: 'Destinations and tips for travellers' },
    keywords: ['سفر', 'رحلات', 'travel'],
  },
  {
    id: 'clinic',
    href: 'https://health.nirva.example/',
    icon: 'HeartPulse',
    title: { ar: 'صحتك', en: 'Your health' },
    blurb: { ar: 'معلومات صحية موثوقة', en: 'Reliable health information' },
    keywords: ['صحة', 'طبيب', 'health'],
  },
  {
    id: 'jobs',
    href: 'https://jobs.nirva.example/',
    icon: 'Briefcase',
    title: { ar: 'وظائف', en: 'Jobs' },
    blurb: { ar: 'فرص عمل محدثة يوميًا', en: 'Job openings updated daily' },
    keywords: ['وظائف', 'عمل', 'jobs'],
    audience: PW,
  },
  {
    id: 'blog',
    href: 'https://blog.nirva.example/',
    icon: 'PenLine',
    title: { ar: 'مدونة نيرفا', en: 'Nirva blog' },
    blurb: { ar: 'مقالات عن أدواتنا وجديدها', en: 'Articles on our tools and what is new' },
    keywords: ['مدونة', 'مقالات', 'blog'],
  },
  {
    id: 'podcast',
    href: 'https://podcast.nirva.example/',
    icon: 'Mic',
    title: { ar: 'بودكاست نيرفا', en: 'Nirva podcast' },
    blurb: { ar: 'حلقات صوتية قصيرة', en: 'Short audio episodes' },
    keywords: ['بودكاست', 'حلقات', 'podcast'],
  },
];

export const houseSiteRows: readonly HouseSiteRow[] = Object.freeze(
  rows.map((row) => ({
    id: row.id,
    href: row.href,
    icon: row.icon,
    title: row.title,
    blurb: row.blurb,
    keywords: row.keywords,
    category: 'life' as const,
    lane: 'house' as const,
    audience: row.audience ?? P,
    launcher: row.launcher ?? false,
    directory: row.directory ?? true,
  })),
);

/** Path of each site inside the web edition; the rest live under /app/. */
export const houseSitePaths: Readonly<Record<string, string>> = Object.freeze({
  [HOUSE_WORSHIP_ID]: '/worship',
  [HOUSE_SHELF_ID]: '/books',
  [HOUSE_ASSISTANT_ID]: '/ask',
  toolbox: '/tools',
  compare: '/compare',
  fx: '/money',
});
