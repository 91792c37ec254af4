import { afterEach, describe, expect, it, vi } from 'vitest';
import { LONGEST_WAIT_MS, waitForFaces } from './firstScreenFaces';

// Whatever the fonts do, the home must still be rendered, and soon.
describe('waitForFaces', () => {
  afterEach(() => vi.useRealTimers());

  const loaders: [string, () => Promise<FontFace[]>][] = [
    ['the faces load', () => Promise.resolve([])],
    ['a face fails', () => Promise.reject(new Error('network'))],
    [
      'the engine throws',
      () => {
        throw new SyntaxError('bad font');
      },
    ],
  ];

  it.each(loaders)('settles at once when %s', async (_case, load) => {
    await expect(waitForFaces({ load })).resolves.toBeUndefined();
  });

  it('settles after the longest wait when a face never arrives', async () => {
    vi.useFakeTimers();
    let settled = false;
    void waitForFaces({ load: () => new Promise<FontFace[]>(() => {}) }).then(() => {
      settled = true;
    });
    await vi.advanceTimersByTimeAsync(LONGEST_WAIT_MS - 1);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it('settles at once without a font set', async () => {
    await expect(waitForFaces(undefined)).resolves.toBeUndefined();
  });
});
