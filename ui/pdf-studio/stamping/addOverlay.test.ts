import { describe, expect, it, vi } from 'vitest';
import { canAddSignature, canAddStamp, makeOverlay, type MarkMakers } from './addOverlay';
import { INITIAL_STAMPING, type StampingChoices } from './stampingChoices';

const SIGNATURE = 'data:image/png;base64,c2ln';

function fakeMakers() {
  return {
    measure: vi.fn(async () => ({ width: 300, height: 120 })),
    stamp: vi.fn(async (text: string) => ({
      png: `data:image/png;base64,${text.length}`,
      width: 260,
      height: 103,
    })),
  } satisfies MarkMakers;
}

const choices = (change: Partial<StampingChoices>): StampingChoices => ({
  ...INITIAL_STAMPING,
  ...change,
});

describe('what can be added', () => {
  it.each([
    ['no signature yet', choices({}), false, false],
    ['a signature', choices({ signature: SIGNATURE }), true, false],
    ['stamp text of spaces only', choices({ stampText: ' \u00a0\t ' }), false, false],
    ['stamp text', choices({ stampText: ' مُعتمد ' }), false, true],
  ])('%s', (_, state, signature, stamp) => {
    expect(canAddSignature(state)).toBe(signature);
    expect(canAddStamp(state)).toBe(stamp);
  });
});

describe('makeOverlay', () => {
  it('takes the signature with its pixel size and the anchor and width chosen now', async () => {
    const makers = fakeMakers();
    const overlay = await makeOverlay(
      'signature',
      choices({ signature: SIGNATURE, anchor: 'tl', widthPct: 40 }),
      2,
      makers,
    );
    expect(overlay).toEqual({ png: SIGNATURE, w: 300, h: 120, anchor: 'tl', widthPct: 40 });
    expect(makers.measure).toHaveBeenCalledWith(SIGNATURE);
    expect(makers.stamp).not.toHaveBeenCalled();
  });

  it('draws the trimmed stamp text', async () => {
    const makers = fakeMakers();
    const overlay = await makeOverlay('text', choices({ stampText: '  مُعتمد \n' }), 0, makers);
    expect(makers.stamp).toHaveBeenCalledWith('مُعتمد');
    expect(overlay).toEqual({
      png: 'data:image/png;base64,6',
      w: 260,
      h: 103,
      anchor: 'br',
      widthPct: 28,
    });
  });

  it.each([
    ['no target page', 'text', choices({ stampText: 'OK' }), -1],
    ['no target page for the signature', 'signature', choices({ signature: SIGNATURE }), -1],
    ['no signature', 'signature', choices({}), 0],
    ['blank stamp text', 'text', choices({ stampText: '   ' }), 0],
  ] as const)('adds nothing with %s', async (_, kind, state, target) => {
    const makers = fakeMakers();
    expect(await makeOverlay(kind, state, target, makers)).toBeNull();
    expect(makers.measure).not.toHaveBeenCalled();
    expect(makers.stamp).not.toHaveBeenCalled();
  });

  it('passes a failure to decode the signature on to the caller', async () => {
    const makers = {
      ...fakeMakers(),
      measure: vi.fn(async () => Promise.reject(new Error('image'))),
    };
    await expect(
      makeOverlay('signature', choices({ signature: SIGNATURE }), 0, makers),
    ).rejects.toThrow('image');
  });
});
