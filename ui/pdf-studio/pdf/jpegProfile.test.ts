// Dropping the colour profile from a canvas's JPEG, on a real JPEG with blocks put in.
import { describe, expect, it } from 'vitest';
import { makeJpeg } from '../../../e2e/pdf-tools/fixtures';
import { withoutColourProfile } from './jpegProfile';

const binary = (bytes: Uint8Array) => Buffer.from(bytes).toString('latin1');
const segment = (marker: number, data: string) => {
  const length = data.length + 2;
  return String.fromCharCode(0xff, marker, length >> 8, length & 0xff) + data;
};
const iccBlock = (part: number) =>
  segment(0xe2, `ICC_PROFILE\0${String.fromCharCode(part, 2)}profile bytes`);
/** The JPEG with `blocks` put right after its start marker. */
const withBlocks = (jpeg: string, ...blocks: string[]) =>
  jpeg.slice(0, 2) + blocks.join('') + jpeg.slice(2);

const jpeg = binary(await makeJpeg(24, 16));

describe('withoutColourProfile', () => {
  const otherApp2 = segment(0xe2, 'MPF\0not a profile');
  const comment = segment(0xfe, 'ICC_PROFILE\0 only named in a comment');

  it.each([
    ['a profile in one block', withBlocks(jpeg, iccBlock(1)), jpeg],
    ['a profile in two blocks', withBlocks(jpeg, iccBlock(1), iccBlock(2)), jpeg],
    [
      'a profile beside other blocks',
      withBlocks(jpeg, comment, iccBlock(1), otherApp2),
      withBlocks(jpeg, comment, otherApp2),
    ],
    ['no profile', jpeg, jpeg],
    ['not a JPEG', 'GIF89a', 'GIF89a'],
  ])('%s', (_, input, expected) => {
    expect(withoutColourProfile(input)).toBe(expected);
  });

  it('leaves a JPEG whose block runs past its end as it was', () => {
    const cut = withBlocks(jpeg, iccBlock(1)).slice(0, 30);
    expect(withoutColourProfile(cut)).toBe(cut);
  });

  it('never looks into the picture data for blocks', () => {
    const scanStart = jpeg.indexOf('\xff\xda');
    const tail = iccBlock(1);
    const input = jpeg.slice(0, -2) + tail + jpeg.slice(-2);
    expect(scanStart).toBeGreaterThan(0);
    expect(withoutColourProfile(input)).toBe(input);
  });
});
