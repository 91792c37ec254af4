import { describe, expect, it } from 'vitest';
import { pagesText, selectedPagesText } from './countText';

describe('counts in words', () => {
  it.each([
    [1, 'صفحة واحدة محددة'],
    [2, 'صفحتان محددتان'],
    [3, '3 صفحات محددة'],
    [10, '10 صفحات محددة'],
    [11, '11 صفحة محددة'],
    [100, '100 صفحة محددة'],
    [103, '103 صفحات محددة'],
    [1000, '1000 صفحة محددة'],
  ])('%i selected pages: %s', (n, text) => {
    expect(selectedPagesText(n)).toBe(text);
  });

  it.each([
    [1, 'صفحة واحدة'],
    [2, 'صفحتان'],
    [5, '5 صفحات'],
    [41, '41 صفحة'],
  ])('%i pages: %s', (n, text) => {
    expect(pagesText(n)).toBe(text);
  });
});
