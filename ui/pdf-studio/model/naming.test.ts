import { afterEach, describe, expect, it, vi } from 'vitest';
import { exportFileName } from './fileNames';
import { formatSize } from './formatSize';
import { newItemId } from './ids';
import { intakeKind, sniffImageFormat } from '../intake/intakeRules';

describe('formatSize', () => {
  it.each([
    [0, '0 بايت'],
    [900, '900 بايت'],
    [1023, '1023 بايت'],
    [1024, '1 ك.ب'],
    [5000, '5 ك.ب'],
    [1048575, '1024 ك.ب'],
    [1048576, '1.0 م.ب'],
    [2500000, '2.4 م.ب'],
  ])('%s bytes → %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe('export file names', () => {
  afterEach(() => vi.useRealTimers());
  it('use the UTC date, even when the local day has moved on', async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-07T23:30:00Z'));
    const { todayIso } = await import('../../tools-common/todayIso');
    expect(exportFileName(false, todayIso())).toBe('nirva-document-2025-03-07.pdf');
    expect(exportFileName(true, todayIso())).toBe('nirva-pages-2025-03-07.pdf');
  });
});

describe('newItemId', () => {
  it('differs within one millisecond and reads as p + time + counter in base 36', () => {
    const now = Date.UTC(2025, 0, 1);
    const ids = [newItemId(now), newItemId(now), newItemId(now)];
    expect(new Set(ids).size).toBe(3);
    for (const id of ids) expect(id.startsWith(`p${now.toString(36)}`)).toBe(true);
  });
});

describe('intakeKind', () => {
  it.each([
    ['a.pdf', 'application/pdf', 'pdf'],
    ['SCAN.PDF', '', 'pdf'],
    ['noext', 'application/pdf', 'pdf'],
    ['a.png', 'image/png', 'image'],
    ['a.jpg', 'image/jpeg', 'image'],
    ['a.jpg', 'image/jpg', 'image'],
    ['a.gif', 'image/gif', 'refused'],
    ['a.webp', 'image/webp', 'refused'],
    ['a.txt', 'text/plain', 'refused'],
    ['a.png', 'image/pngx', 'refused'],
    ['a.png', '', 'refused'],
  ])('%s typed "%s" → %s', (name, type, kind) => {
    expect(intakeKind(name, type)).toBe(kind);
  });
});

describe('sniffImageFormat', () => {
  it.each([
    [[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0], 'png'],
    [[0xff, 0xd8, 0xff, 0xe0], 'jpeg'],
    [[0x47, 0x49, 0x46, 0x38], undefined],
    [[0x89, 0x50, 0x4e], undefined],
    [[], undefined],
  ])('%j → %s', (bytes, format) => {
    expect(sniffImageFormat(new Uint8Array(bytes))).toBe(format);
  });
});
