import { describe, expect, it } from 'vitest';
import { normalizeRequest } from '../text/normalize';
import {
  HOUSE_GAMES_SITE_ID,
  HOUSE_GAME_ID,
  HOUSE_INDEX_ID,
  HOUSE_SHELF_ID,
  HOUSE_WORSHIP_ID,
  ayahCountOf,
  cityRows,
  findByTitle,
  findSite,
  hasHttpsHref,
  houseSites,
  httpsHrefOf,
  isAppId,
  isGameId,
  launcherSites,
  newsTopics,
  pillarEntries,
  surahRows,
  toolCatalogue,
  type CatalogueEntry,
} from './catalogue';

const ownRows = toolCatalogue.filter(
  (entry) => entry.lane !== 'house' && !(entry.category === 'games' && entry.href !== undefined),
);

function tally(entries: readonly CatalogueEntry[], key: (entry: CatalogueEntry) => string) {
  const counts: Record<string, number> = {};
  for (const entry of entries) counts[key(entry)] = (counts[key(entry)] ?? 0) + 1;
  return counts;
}

describe('catalogue counts', () => {
  it('holds 108 entries: 104 own rows, 3 launcher entries and the games-site entry', () => {
    expect(toolCatalogue).toHaveLength(108);
    expect(ownRows).toHaveLength(104);
    expect(
      toolCatalogue.filter((entry) => entry.lane === 'house').map((entry) => entry.id),
    ).toEqual(launcherSites().map((site) => site.id));
    expect(tally(toolCatalogue, (entry) => entry.category)).toEqual({
      life: 37,
      tools: 19,
      money: 17,
      games: 18,
      workspace: 16,
      studio: 1,
    });
  });

  it('splits own rows by audience and promotion marks as published', () => {
    expect(tally(ownRows, (entry) => entry.audience.join('+'))).toEqual({
      personal: 64,
      work: 20,
      'personal+work': 20,
    });
    expect(ownRows.filter((entry) => entry.featured).length).toBe(31);
    expect(ownRows.filter((entry) => entry.fresh).length).toBe(34);
    expect(ownRows.filter((entry) => entry.portal).length).toBe(2);
  });

  it('builds 131 pillars: 7 special, 20 house sites, 104 catalogue entries', () => {
    expect(pillarEntries).toHaveLength(131);
    expect(pillarEntries.slice(7, 27).map((entry) => entry.id)).toEqual(
      houseSites.map((site) => site.id),
    );
    expect(pillarEntries.slice(27).map((entry) => entry.id)).toEqual(
      ownRows.map((entry) => entry.id),
    );
    expect(pillarEntries.every((entry) => entry.href.startsWith('/'))).toBe(true);
  });

  it('fixes the reference tables', () => {
    expect(surahRows).toHaveLength(114);
    expect(surahRows.reduce((sum, row) => sum + row.count, 0)).toBe(6236);
    expect(surahRows[0]?.name).toBe('سُورَةُ ٱلْفَاتِحَةِ');
    expect(surahRows[113]?.name).toBe('سُورَةُ النَّاسِ');
    expect(Math.max(...surahRows.map((row) => row.count))).toBe(286);
    expect(surahRows.filter((row) => row.count === 3).map((row) => row.number)).toEqual([
      103, 108, 110,
    ]);
    expect(newsTopics).toEqual(['الكل', 'السعودية', 'العالم', 'اقتصاد', 'تقنية', 'رياضة']);
    expect(cityRows).toHaveLength(28);
    expect(houseSites).toHaveLength(20);
    expect(houseSites.filter((site) => site.directory).length).toBe(19);
  });
});

describe('catalogue integrity', () => {
  it.each([
    ['catalogue', toolCatalogue],
    ['pillars', pillarEntries],
    ['cities', cityRows],
  ] as const)('%s ids are unique', (_name, rows) => {
    const ids = rows.map((row) => row.id);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it('no two pillar entries share an Arabic title, before or after normalisation', () => {
    const titles = pillarEntries.map((entry) => entry.title.ar);
    expect(new Set(titles).size).toBe(titles.length);
    expect(new Set(titles.map(normalizeRequest)).size).toBe(titles.length);
  });

  it('every catalogue id is a pillar id and ids use lower-case letters, digits and hyphens', () => {
    const pillarIds = new Set(pillarEntries.map((entry) => entry.id));
    for (const entry of toolCatalogue) {
      expect(pillarIds.has(entry.id)).toBe(true);
      expect(entry.id).toMatch(/^[a-z0-9-]+$/);
    }
  });

  it('derives the host without "www." and only house rows carry https addresses', () => {
    expect(findSite(HOUSE_WORSHIP_ID)?.host).toBe('ibadah.example');
    expect(houseSites.every((site) => hasHttpsHref(site) && site.host.endsWith('.example'))).toBe(
      true,
    );
    const withHref = toolCatalogue
      .filter((entry) => entry.href !== undefined)
      .map((entry) => entry.id);
    expect(withHref).toEqual([HOUSE_WORSHIP_ID, HOUSE_INDEX_ID, HOUSE_GAMES_SITE_ID]);
  });

  it('is frozen after start', () => {
    expect(Object.isFrozen(toolCatalogue)).toBe(true);
    expect(Object.isFrozen(pillarEntries[0]?.title)).toBe(true);
    expect(Object.isFrozen(surahRows[1])).toBe(true);
  });
});

describe('lookups', () => {
  it('the book-shelf row has no href in the catalogue but /books as a pillar', () => {
    const entry = toolCatalogue.find((row) => row.id === HOUSE_SHELF_ID);
    expect(entry?.href).toBeUndefined();
    expect(entry?.portal).toBe(true);
    expect(pillarEntries.find((row) => row.id === HOUSE_SHELF_ID)?.href).toBe('/books');
  });

  it('finds sites and launcher rows', () => {
    expect(findSite('nope')).toBeUndefined();
    expect(findSite(HOUSE_SHELF_ID)?.launcher).toBe(true);
    expect(launcherSites().map((site) => site.id)).toEqual([
      HOUSE_WORSHIP_ID,
      HOUSE_SHELF_ID,
      HOUSE_INDEX_ID,
    ]);
  });

  it.each([
    [{ href: 'https://a.example/' }, true],
    [{ href: 'HTTPS://a.example/' }, false],
    [{ href: 'http://a.example/' }, false],
    [{ href: '/books' }, false],
    [{}, false],
  ] as [{ href?: string }, boolean][])('hasHttpsHref(%j) is %s', (entry, expected) => {
    expect(hasHttpsHref(entry)).toBe(expected);
    expect(httpsHrefOf(entry)).toBe(expected ? entry.href : undefined);
  });

  it.each([
    ['settings', true],
    ['calc', true],
    ['quran', true],
    [HOUSE_SHELF_ID, true],
    ['pdf', false],
    ['cv', false],
    ['Calc', false],
    [' calc', false],
  ])('isAppId(%s) is %s', (id, expected) => {
    expect(isAppId(id)).toBe(expected);
  });

  it.each([
    ['baloot', true],
    [HOUSE_GAME_ID, true],
    ['sahra', true],
    [HOUSE_GAMES_SITE_ID, true],
    ['calc', false],
    ['settings', false],
  ])('isGameId(%s) is %s', (id, expected) => {
    expect(isGameId(id)).toBe(expected);
  });

  it.each([
    ['تحويل الوحدات', 'units'],
    ['units', 'units'],
    ['الحاسبة', 'calc'],
    ['calc', 'calc'],
    ['حاسبة الزكاة', 'zakat'],
    ['اسعار العملات', 'fx'],
    ['قارن الاسعار', 'compare'],
    ['المتجر', 'store'],
  ])('findByTitle(%s) finds %s', (text, id) => {
    expect(findByTitle(text)?.id).toBe(id);
  });

  it('prefers the pillar entry when both lists hold the id or title', () => {
    const pillar = findByTitle('رف الكتب');
    expect(pillar).toBe(pillarEntries.find((entry) => entry.id === HOUSE_SHELF_ID));
    expect(findByTitle(HOUSE_SHELF_ID)).toBe(pillar);
    expect(findByTitle('nothing here')).toBeUndefined();
  });

  it.each([
    [0, 0],
    [1, 7],
    [2, 286],
    [114, 6],
    [115, 0],
    [-1, 0],
    [1.5, 0],
  ])('ayahCountOf(%s) is %s', (n, count) => {
    expect(ayahCountOf(n)).toBe(count);
  });
});
