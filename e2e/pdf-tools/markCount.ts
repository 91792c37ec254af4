/** The mark count a page tile shows ("3 · إضافتان", "· 4 إضافات"), 0 without marks. */
export function markCountOf(tileText: string): number {
  if (tileText.includes('إضافة واحدة')) return 1;
  if (tileText.includes('إضافتان')) return 2;
  return Number(tileText.match(/(\d+) إضاف(?:ة|ات)/)?.[1] ?? 0);
}
