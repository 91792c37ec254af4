// What the sheet shows, prepared from the record: headings, kept entries, list items.
import type { CvEntry, CvLang, CvRecord } from './cvRecord';

export interface CvLabels {
  summary: string;
  experience: string;
  education: string;
  skills: string;
  languages: string;
  certificates: string;
  contact: string;
}

const LABELS: Record<CvLang, CvLabels> = {
  ar: {
    summary: 'نبذة',
    experience: 'الخبرات',
    education: 'التعليم',
    skills: 'المهارات',
    languages: 'اللغات',
    certificates: 'الشهادات',
    contact: 'التواصل',
  },
  en: {
    summary: 'Profile',
    experience: 'Experience',
    education: 'Education',
    skills: 'Skills',
    languages: 'Languages',
    certificates: 'Certificates',
    contact: 'Contact',
  },
};

const NAME_PLACEHOLDER: Record<CvLang, string> = { ar: 'اسمك هنا', en: 'Your name' };

export function cvLabels(lang: CvLang): CvLabels {
  return LABELS[lang];
}

export function namePlaceholder(lang: CvLang): string {
  return NAME_PLACEHOLDER[lang];
}

const isBlank = (text: string) => text.trim() === '';

/** Entries worth showing: an entry with only a period is left out. */
export function keptEntries(entries: readonly CvEntry[]): CvEntry[] {
  return entries.filter(
    (entry) => !isBlank(entry.title) || !isBlank(entry.org) || !isBlank(entry.details),
  );
}

/** Items separated by commas (Latin or Arabic) or line breaks, trimmed, empty ones dropped. */
export function splitList(text: string): string[] {
  return text
    .split(/[,\u060C\r\n]/)
    .map((item) => item.trim())
    .filter((item) => item !== '');
}

/** One item per line, without the hyphens, bullets and dots typed in front of it. */
export function bulletLines(text: string): string[] {
  return text
    .split(/\r\n|\r|\n/)
    .map((line) => line.replace(/^[-\u2022\u00B7\s]+/, '').trim())
    .filter((line) => line !== '');
}

/** Phone, e-mail, city and link, as typed, those that are not blank. */
export function contactItems(record: CvRecord): string[] {
  return [record.phone, record.email, record.city, record.link].filter((item) => !isBlank(item));
}
