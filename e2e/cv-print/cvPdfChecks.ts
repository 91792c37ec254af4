// What a printed CV must look like when read back with poppler-utils, whichever engine printed
// it: A4 pages, the name and headings as text, Latin and digits intact inside Arabic lines, and
// the modern template's narrow column on the reading-start side.
import { execFileSync } from 'node:child_process';
import { expect } from 'vitest';
import { pageInfo, pageTexts, words, type Word } from '../pdf-tools/readBack';
import {
  emptyEntry,
  sampleCv,
  type CvLang,
  type CvRecord,
  type CvTemplate,
} from '../../ui/cv-builder/cvRecord';
import { cvLabels } from '../../ui/cv-builder/cvSheetData';

export const TEMPLATE_LABELS: Record<CvTemplate, string> = {
  classic: 'كلاسيكي',
  modern: 'حديث بعمود جانبي',
  compact: 'مختصر بصفحة واحدة',
};
export const LANGUAGE_LABELS: Record<CvLang, string> = { ar: 'عربية', en: 'English' };

export interface CvCase {
  template: CvTemplate;
  lang: CvLang;
}

export const CV_CASES: CvCase[] = (['modern', 'classic', 'compact'] as const).flatMap((template) =>
  (['ar', 'en'] as const).map((lang) => ({ template, lang })),
);

/** The example CV with so many long entries that it needs a second page. */
export function longCv(): CvRecord {
  const sample = sampleCv();
  const entry = (n: number) => ({
    ...emptyEntry(),
    title: `مهمة رقم ${n}`,
    org: 'شركة مثال للتقنية',
    period: `${2000 + n} — ${2001 + n}`,
    details: Array.from({ length: 4 }, (_, i) => `إنجاز مفصل رقم ${i + 1} في هذه المهمة`).join(
      '\n',
    ),
  });
  return { ...sample, experience: Array.from({ length: 12 }, (_, n) => entry(n + 1)) };
}

/** Page text as logical text: presentation forms folded, direction marks dropped, white space collapsed. */
const plain = (text: string) =>
  text
    .normalize('NFKC')
    .replace(/[\u200E\u200F\u202A-\u202E\u2066-\u2069]/g, '')
    .replace(/\s+/g, ' ')
    .trim();

const hasArabic = (text: string) => /[\u0600-\u06FF]/.test(text);

// Chromium writes an Arabic ligature's letters in reverse ("بي" comes out as "يب"), so for it
// each word is compared by its letters, while the order of the words is still checked.
const letters = (word: string) => [...word].sort().join('');

export type Engine = 'webkit' | 'chromium';

function expectPhrase(text: string, phrase: string, engine: Engine) {
  if (engine === 'webkit' || !hasArabic(phrase)) {
    expect(text).toContain(phrase);
    return;
  }
  const found = ` ${text.split(' ').map(letters).join(' ')} `;
  expect(found, `"${phrase}" in ${text}`).toContain(
    ` ${phrase.split(' ').map(letters).join(' ')} `,
  );
}

// -bbox lists each word as drawn, Arabic letters right to left: only its letters identify it.
function findWord(all: Word[], word: string): Word | undefined {
  return all.find((w) => letters(plain(w.text)) === letters(word));
}

/** Checks of a printed example CV in one template and language. */
export function expectExampleCvPdf(pdf: Uint8Array, { template, lang }: CvCase, engine: Engine) {
  const pages = pageInfo(pdf);
  expect(pages.map((p) => [Math.round(p.width), Math.round(p.height)])).toEqual([[595, 842]]);

  const sample = sampleCv();
  const text = plain(pageTexts(pdf).join(' '));
  const labels = cvLabels(lang);
  const headings = [
    labels.summary,
    labels.experience,
    labels.education,
    labels.skills,
    labels.languages,
    labels.certificates,
    ...(template === 'modern' ? [labels.contact] : []),
  ];
  for (const phrase of [sample.name, sample.headline, ...headings]) {
    expectPhrase(text, phrase, engine);
  }
  if (template !== 'modern') expect(text).not.toContain(cvLabels(lang).contact);
  // Latin and digits inside Arabic lines stay whole and in order.
  for (const latin of [
    sample.email,
    sample.phone,
    sample.link,
    'Power BI',
    '2023',
    '2018',
    '2022',
  ]) {
    expect(text).toContain(latin);
  }

  if (template === 'modern') {
    const all = words(pdf);
    const contact = findWord(all, labels.contact);
    const summary = findWord(all, labels.summary);
    expect(contact, `heading ${labels.contact}`).toBeDefined();
    expect(summary, `heading ${labels.summary}`).toBeDefined();
    const width = contact!.pageWidth;
    if (lang === 'ar') {
      // The narrow column (34 %) stands on the right of an Arabic sheet.
      expect(contact!.xMin).toBeGreaterThan(width * 0.66);
      expect(summary!.xMax).toBeLessThan(width * 0.66);
    } else {
      expect(contact!.xMax).toBeLessThan(width * 0.34);
      expect(summary!.xMin).toBeGreaterThan(width * 0.34);
    }
  }
}

/** A CV longer than one page continues on a second A4 page. */
export function expectLongCvPdf(pdf: Uint8Array, engine: Engine) {
  const pages = pageInfo(pdf);
  expect(pages.length).toBe(2);
  for (const page of pages)
    expect([Math.round(page.width), Math.round(page.height)]).toEqual([595, 842]);
  const [first, second] = pageTexts(pdf).map(plain);
  expectPhrase(first!, sampleCv().name, engine);
  // The last entries run onto the second page.
  expectPhrase(second!, 'مهمة رقم 12', engine);
}

/** Every font is the packed IBM Plex Sans Arabic, embedded and mapped back to Unicode. */
export function expectPackedFontsEmbedded(pdf: Uint8Array) {
  const rows = execFileSync('pdffonts', ['-'], { input: pdf, encoding: 'utf8' })
    .split('\n')
    .slice(2)
    .filter((row) => row.trim() !== '')
    .map((row) => {
      const cells = row.trim().split(/\s+/);
      // name … emb sub uni object generation
      return { name: cells[0], emb: cells.at(-5), uni: cells.at(-3) };
    });
  expect(rows.length).toBeGreaterThan(0);
  for (const row of rows) {
    expect(row.name).toMatch(/IBMPlexSansArabic/);
    expect([row.emb, row.uni], row.name).toEqual(['yes', 'yes']);
  }
}
