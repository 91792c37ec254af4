// Read-only reference lists, built once at load: the tool catalogue, the house
// sites, the pillar list (the web edition's navigation), surahs, cities, topics.
import { normalizeRequest } from '../text/normalize';
import {
  ASSISTANT_PAGE_ID,
  everydayTools,
  gameRows,
  generalTools,
  portalPaths,
  studioRow,
  type Category,
  type Lane,
  type OwnGroup,
} from './catalogueRows';
import {
  HOUSE_GAMES_SITE_ID,
  HOUSE_GAME_SITE_IDS,
  HOUSE_INDEX_ID,
  HOUSE_MARKET_IDS,
  HOUSE_SHELF_ID,
  HOUSE_WORSHIP_ID,
  houseSitePaths,
  houseSiteRows,
  type Audience,
  type HouseSiteRow,
  type LocalisedText,
} from './houseSites';
import { surahRows } from './surahs';

export type { Audience, Category, Lane, LocalisedText };
export { surahRows, type SurahRow } from './surahs';
export { cityRows, newsTopics, isKnownCity, isKnownTopic, type CityRow } from './places';
export {
  HOUSE_ASSISTANT_ID,
  HOUSE_GAMES_SITE_ID,
  HOUSE_INDEX_ID,
  HOUSE_SHELF_ID,
  HOUSE_STUDY_ID,
  HOUSE_WORSHIP_ID,
} from './houseSites';
import { deepFreeze } from './deepFreeze';

export type Pillar = 'learn' | 'fun' | 'news' | 'faith';

export interface HouseSite extends HouseSiteRow {
  /** Host name of `href` without a leading "www.". */
  readonly host: string;
}

export interface CatalogueEntry {
  readonly id: string;
  readonly category: Category;
  readonly lane: Lane;
  readonly audience: readonly Audience[];
  readonly icon: string;
  readonly title: LocalisedText;
  readonly blurb: LocalisedText;
  readonly featured?: true;
  readonly fresh?: true;
  readonly portal?: true;
  readonly href?: string;
}

export interface PillarEntry {
  readonly id: string;
  readonly href: string;
  readonly title: LocalisedText;
  readonly blurb: LocalisedText;
  readonly icon: string;
  readonly pillar: Pillar;
  readonly keywords: string;
  readonly category?: Category;
  readonly lane?: Lane;
}

/** The maker's jump game: a pillar entry of its own, named by the parser's aliases. */
export const HOUSE_GAME_ID = 'qafzah';
export const HOUSE_GAME_NAME_AR = 'القفزة';

function hostOf(href: string): string {
  return new URL(href).hostname.replace(/^www\./, '');
}

export const houseSites: readonly HouseSite[] = deepFreeze(
  houseSiteRows.map((row) => ({ ...row, host: hostOf(row.href) })),
);

export function findSite(id: string): HouseSite | undefined {
  return houseSites.find((site) => site.id === id);
}

export function launcherSites(): readonly HouseSite[] {
  return houseSites.filter((site) => site.launcher);
}

export function hasHttpsHref(entry: { readonly href?: string }): boolean {
  return typeof entry.href === 'string' && entry.href.startsWith('https://');
}

export function httpsHrefOf(entry: { readonly href?: string }): string | undefined {
  return hasHttpsHref(entry) ? entry.href : undefined;
}

const AUDIENCES: Readonly<Record<'p' | 'w' | 'pw', readonly Audience[]>> = {
  p: ['personal'],
  w: ['work'],
  pw: ['personal', 'work'],
};

function ownEntries(group: OwnGroup): CatalogueEntry[] {
  return group.rows.map(([id, icon, titleAr, titleEn, blurbAr, blurbEn, audience, flags]) => ({
    id,
    category: group.category,
    lane: group.lane,
    audience: AUDIENCES[audience],
    icon,
    title: { ar: titleAr, en: titleEn },
    blurb: { ar: blurbAr, en: blurbEn },
    ...(flags.includes('f') ? { featured: true as const } : {}),
    ...(flags.includes('n') ? { fresh: true as const } : {}),
    ...(flags.includes('p') ? { portal: true as const } : {}),
  }));
}

function launcherEntry(site: HouseSite): CatalogueEntry {
  const base: CatalogueEntry = {
    id: site.id,
    category: site.category,
    lane: site.lane,
    audience: site.audience,
    icon: site.icon,
    title: site.title,
    blurb: site.blurb,
  };
  // The book shelf opens the web edition's own portal page, not the outside site.
  if (site.id === HOUSE_SHELF_ID) return { ...base, portal: true };
  const href = httpsHrefOf(site);
  return href === undefined ? base : { ...base, href };
}

function buildCatalogue(): CatalogueEntry[] {
  const entries: CatalogueEntry[] = [...ownEntries(generalTools)];
  entries.push(...launcherSites().map(launcherEntry));
  for (const group of everydayTools) entries.push(...ownEntries(group));
  const gamesSite = findSite(HOUSE_GAMES_SITE_ID);
  if (gamesSite) {
    entries.push({
      id: gamesSite.id,
      category: 'games',
      lane: 'play',
      audience: gamesSite.audience,
      icon: gamesSite.icon,
      title: gamesSite.title,
      blurb: gamesSite.blurb,
      href: gamesSite.href,
    });
  }
  entries.push(...ownEntries(gameRows), ...ownEntries(studioRow));
  return entries;
}

export const toolCatalogue: readonly CatalogueEntry[] = deepFreeze(buildCatalogue());

const specialPillars: readonly PillarEntry[] = [
  {
    id: 'store',
    href: '/store',
    title: { ar: 'المتجر', en: 'Store' },
    blurb: { ar: 'منتجاتنا المجانية ومكتبتك', en: 'Our free products and your library' },
    icon: 'ShoppingBag',
    pillar: 'learn',
    keywords: 'متجر سوق منتجات مكتبة مجاني store shop',
  },
  {
    id: HOUSE_GAME_ID,
    href: `/play/${HOUSE_GAME_ID}`,
    title: { ar: HOUSE_GAME_NAME_AR, en: 'Qafzah' },
    blurb: { ar: 'اقفز فوق العقبات واجمع النجوم', en: 'Jump the obstacles and collect the stars' },
    icon: 'Gamepad2',
    pillar: 'fun',
    keywords: 'قفز قفزة لعبة jump game',
  },
  {
    id: 'sahra',
    href: '/play/sahra',
    title: { ar: 'عالم الصحراء', en: 'Desert world' },
    blurb: { ar: 'تجوّل في صحراء مفتوحة', en: 'Roam an open desert' },
    icon: 'Gamepad2',
    pillar: 'fun',
    keywords: 'صحراء عالم مفتوح لعبة open world game',
  },
  {
    id: 'torfen',
    href: '/books/torfen',
    title: { ar: 'تورفن', en: 'Torfen' },
    blurb: { ar: 'رواية نيرفا الأولى', en: "Nirva's first novel" },
    icon: 'BookOpen',
    pillar: 'learn',
    keywords: 'تورفن رواية كتاب torfen novel book',
  },
  {
    id: 'news',
    href: '/news',
    title: { ar: 'الأخبار والموجز', en: 'News & briefing' },
    blurb: { ar: 'آخر العناوين بمصادرها', en: 'Headlines with sources' },
    icon: 'Newspaper',
    pillar: 'news',
    keywords: 'وش صار اليوم موجز أخبار اخبار بث',
  },
  {
    id: 'quran',
    href: '/quran',
    title: { ar: 'القرآن والورد', en: 'Quran & wird' },
    blurb: { ar: 'مصحفك وموضع قراءتك', en: 'Your mushaf and reading position' },
    icon: 'BookOpen',
    pillar: 'faith',
    keywords: 'قرآن قران ورد مصحف',
  },
  {
    id: 'forum',
    href: '/forum',
    title: { ar: 'المجالس', en: 'Community' },
    blurb: { ar: 'أقسام النقاش في نيرفا', en: 'Nirva discussion boards' },
    icon: 'MessagesSquare',
    pillar: 'news',
    keywords: 'منتدى نقاش مجالس',
  },
];

function sitePillar(site: HouseSite): PillarEntry {
  const isMarket = HOUSE_MARKET_IDS.includes(site.id);
  let pillar: Pillar = 'learn';
  if (site.id === HOUSE_WORSHIP_ID) pillar = 'faith';
  else if (HOUSE_GAME_SITE_IDS.includes(site.id)) pillar = 'fun';
  else if (isMarket) pillar = 'news';
  return {
    id: site.id,
    href: houseSitePaths[site.id] ?? `/app/${site.id}`,
    title: site.title,
    blurb: site.blurb,
    icon: site.icon,
    pillar,
    keywords: site.keywords.join(' '),
    category: isMarket ? 'money' : 'life',
  };
}

function entryHref(entry: CatalogueEntry): string {
  if (entry.id === ASSISTANT_PAGE_ID) return '/ask';
  const portalPath = entry.portal ? portalPaths[entry.id] : undefined;
  if (portalPath !== undefined) return portalPath;
  if (entry.id === HOUSE_SHELF_ID) return '/books';
  return houseSitePaths[entry.id] ?? `/app/${entry.id}`;
}

function entryPillar(entry: CatalogueEntry): PillarEntry {
  let pillar: Pillar = 'learn';
  if (entry.lane === 'worship') pillar = 'faith';
  else if (entry.category === 'games') pillar = 'fun';
  else if (entry.category === 'money') pillar = 'news';
  return {
    id: entry.id,
    href: entryHref(entry),
    title: entry.title,
    blurb: entry.blurb,
    icon: entry.icon,
    pillar,
    keywords: `${entry.lane} ${entry.category}`,
    category: entry.category,
    lane: entry.lane,
  };
}

function buildPillars(): PillarEntry[] {
  const fromSites = houseSites
    .filter((site) => site.directory || site.id === HOUSE_INDEX_ID)
    .map(sitePillar);
  const siteIds = new Set(fromSites.map((entry) => entry.id));
  const fromCatalogue = toolCatalogue.filter((entry) => !siteIds.has(entry.id)).map(entryPillar);
  return [...specialPillars, ...fromSites, ...fromCatalogue];
}

export const pillarEntries: readonly PillarEntry[] = deepFreeze(buildPillars());

const catalogueIds: ReadonlySet<string> = new Set(toolCatalogue.map((entry) => entry.id));
const pillarIds: ReadonlySet<string> = new Set(pillarEntries.map((entry) => entry.id));
const gameIds: ReadonlySet<string> = new Set([
  ...toolCatalogue.filter((entry) => entry.category === 'games').map((entry) => entry.id),
  ...pillarEntries.filter((entry) => entry.pillar === 'fun').map((entry) => entry.id),
]);

export function isPillarId(id: unknown): boolean {
  return typeof id === 'string' && pillarIds.has(id);
}

export function isAppId(id: string): boolean {
  return id === 'settings' || catalogueIds.has(id) || pillarIds.has(id);
}

export function isGameId(id: string): boolean {
  return gameIds.has(id);
}

interface TitledEntry {
  readonly id: string;
  readonly normalTitle: string;
}

const titledPillars: readonly TitledEntry[] = pillarEntries.map((entry) => ({
  id: entry.id,
  normalTitle: normalizeRequest(entry.title.ar),
}));
const titledCatalogue: readonly TitledEntry[] = toolCatalogue.map((entry) => ({
  id: entry.id,
  normalTitle: normalizeRequest(entry.title.ar),
}));

/**
 * The pillar entry, else the catalogue entry, whose normalised Arabic title or
 * id equals `text`; the caller passes text already in the request normal form.
 */
export function findByTitle(text: string): PillarEntry | CatalogueEntry | undefined {
  const matches = (entry: TitledEntry): boolean => entry.normalTitle === text || entry.id === text;
  const pillarIndex = titledPillars.findIndex(matches);
  if (pillarIndex >= 0) return pillarEntries[pillarIndex];
  const catalogueIndex = titledCatalogue.findIndex(matches);
  return catalogueIndex >= 0 ? toolCatalogue[catalogueIndex] : undefined;
}

/** Ayah count of the surah at 1-based position `n`; 0 when there is none. */
export function ayahCountOf(n: number): number {
  if (!Number.isInteger(n)) return 0;
  return surahRows[n - 1]?.count ?? 0;
}
