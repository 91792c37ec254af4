import { describe, expect, it } from 'vitest';
import { baseName, isolate, isolatedParts } from './isolate';

describe('isolated parts', () => {
  it('cuts a composed text into alternating outside and inside parts', () => {
    const text = `جارٍ قراءة ${isolate('libtasn1.pdf')}… ${isolate('2 MB')}`;
    expect(isolatedParts(text)).toEqual(['جارٍ قراءة ', 'libtasn1.pdf', '… ', '2 MB', '']);
    expect(isolatedParts('بلا أسماء')).toEqual(['بلا أسماء']);
  });

  it.each([
    ['/home/u/Documents/عقد موقع 2026.pdf', 'عقد موقع 2026.pdf'],
    ['C:\\Users\\u\\a.pdf', 'a.pdf'],
    ['a.pdf', 'a.pdf'],
  ])('takes the file name of %s', (path, name) => {
    expect(baseName(path)).toBe(name);
  });
});
