import { describe, expect, it } from 'vitest';
import { copyInSteps } from './copyInSteps';

describe('copyInSteps', () => {
  it.each([
    ['empty', 0, 0],
    ['shorter than a step', 3, 0],
    ['exactly two steps', 8, 1],
    ['two steps and a part', 9, 2],
  ])('%s: a separate, equal copy, pausing between steps', async (_, length, pauses) => {
    const bytes = Uint8Array.from({ length }, (_, i) => i + 1);
    let paused = 0;
    const copy = await copyInSteps(bytes, async () => void paused++, 4);
    expect([...copy]).toEqual([...bytes]);
    expect(copy.buffer).not.toBe(bytes.buffer);
    expect(paused).toBe(pauses);
  });
});
