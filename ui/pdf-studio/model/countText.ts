// Counts in words with Arabic number agreement: one and two take the noun's own forms,
// three to ten its plural, eleven and more (and zero) its singular.

interface Noun {
  one: string;
  two: string;
  plural: string;
  singular: string;
}

export function countOf(n: number, noun: Noun): string {
  if (n === 1) return noun.one;
  if (n === 2) return noun.two;
  const hundredPart = n % 100;
  return hundredPart >= 3 && hundredPart <= 10 ? `${n} ${noun.plural}` : `${n} ${noun.singular}`;
}

const SELECTED_PAGES: Noun = {
  one: 'صفحة واحدة محددة',
  two: 'صفحتان محددتان',
  plural: 'صفحات محددة',
  singular: 'صفحة محددة',
};

const PAGES: Noun = { one: 'صفحة واحدة', two: 'صفحتان', plural: 'صفحات', singular: 'صفحة' };

export const selectedPagesText = (n: number) => countOf(n, SELECTED_PAGES);
export const pagesText = (n: number) => countOf(n, PAGES);
