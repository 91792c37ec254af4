// Pages of encrypted files come out decrypted, in a file without encryption.
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf, textPages } from '../../../e2e/pdf-tools/fixtures';
import { ENCRYPTIONS, encrypted, readNavigation } from '../../../e2e/pdf-tools/navigationFixtures';
import { pageTexts, qpdfCheck } from '../../../e2e/pdf-tools/readBack';
import { buildPdf } from './buildPdf';
import type { PdfSource } from '../model/types';
import { pageItem } from '../../../testing/pageItems';

let plain: Uint8Array;
beforeAll(async () => {
  plain = await makePdf(textPages('Locked', 3));
});

const item = (source: string, index: number) => pageItem(source, index);

function build(bytes: Uint8Array, password?: string) {
  const source: PdfSource = {
    id: 's',
    name: 'locked.pdf',
    kind: 'pdf',
    bytes,
    mime: 'application/pdf',
    encrypted: true,
    password,
  };
  return buildPdf([item('s', 2), item('s', 0)], new Map([['s', source]]), {
    pageNumbers: true,
  });
}

describe.each(ENCRYPTIONS)('$label', (encryption) => {
  it.each([
    ['with the opening password', 'user-pw', 'user-pw'],
    ['with the owner password given at opening', 'user-pw', 'owner-secret'],
    ['locked only against changes', '', undefined],
  ])('exports %s', async (_, user, given) => {
    const out = await build(encrypted(plain, encryption, user), given);
    expect(readNavigation(out).encrypted).toBe(false);
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
    expect(pageTexts(out).map((text) => text.replace(/\s+/g, ' ').trim())).toEqual([
      'Locked3 1/2',
      'Locked1 2/2',
    ]);
  });

  it('fails rather than write pages it cannot decrypt', async () => {
    await expect(build(encrypted(plain, encryption, 'user-pw'), 'wrong')).rejects.toThrow();
  });
});
