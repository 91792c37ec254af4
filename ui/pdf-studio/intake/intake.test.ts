import { describe, expect, it } from 'vitest';
import { makePng } from '../../../e2e/pdf-tools/fixtures';
import {
  asymmetricJpeg,
  cutShare,
  detailedPng,
  pngCutBeforeEnd,
  pngCutInsideData,
} from '../../../e2e/pdf-tools/damagedFixtures';
import { readFiles, type IntakeDeps, type IntakeFile } from './intake';
import { PasswordNeeded } from './passwordRules';

const bytes = (text: string) => new TextEncoder().encode(text);
function file(
  name: string,
  type: string,
  content: string | Uint8Array = name,
  failRead = false,
): IntakeFile {
  return {
    name,
    type,
    read: async () => {
      if (failRead) throw new Error('gone');
      return typeof content === 'string' ? bytes(content) : content;
    },
  };
}

// PDFs whose content starts with "pages:N" have N pages; "locked" cannot be opened;
// "password:SECRET:N" opens with SECRET only; "owner:N" opens without one but is encrypted.
function fakes(answers: (string | null)[] = []) {
  const asked: [string, boolean][] = [];
  const statuses: string[] = [];
  const released: string[] = [];
  let urls = 0;
  const deps: IntakeDeps = {
    listPdfPages: async (_id, content, password) => {
      const text = new TextDecoder().decode(content);
      const [kind, secret, pages] = text.split(':');
      if (kind === 'password' && password !== secret)
        throw new PasswordNeeded(password !== undefined);
      if (!['pages', 'password', 'owner'].includes(kind!)) throw new Error('Invalid PDF structure');
      const count = Number(kind === 'password' ? pages : secret);
      // Every third page lies on its side.
      const sizes = Array.from({ length: count }, (_, i) =>
        i % 3 === 2 ? { width: 842, height: 595 } : { width: 595, height: 842 },
      );
      return { sizes, encrypted: kind !== 'pages' };
    },
    askPassword: async (name, wrong) => {
      asked.push([name, wrong]);
      return answers.shift() ?? null;
    },
    redrawImage: async (_url, format) => bytes(`redrawn as ${format}`),
    imageUrl: () => `blob:${++urls}`,
    releaseImageUrl: (url) => released.push(url),
    loadImage: async (url) => {
      if (url === 'blob:2') throw new Error('image');
      return { naturalWidth: 60, naturalHeight: 80 };
    },
    setStatus: (text) => statuses.push(text),
  };
  return { deps, statuses, released, asked };
}

describe('readFiles', () => {
  it('keeps every readable file and names the last failure', async () => {
    const { deps, statuses, released } = fakes();
    const result = await readFiles(
      [
        file('twelve.PDF', '', 'pages:12'),
        file('a.gif', 'image/gif'),
        file('photo.jpg', 'image/jpg'),
        file('text.png', 'image/png'),
        file('locked.pdf', 'application/pdf', 'locked'),
        file('gone.pdf', 'application/pdf', '', true),
        file('two.pdf', 'application/pdf', 'pages:2'),
      ],
      deps,
    );
    expect(result.sources.map((s) => [s.name, s.kind, s.mime])).toEqual([
      ['twelve.PDF', 'pdf', 'application/pdf'],
      ['photo.jpg', 'image', 'image/jpg'],
      ['two.pdf', 'pdf', 'application/pdf'],
    ]);
    const [twelve, photo, two] = result.sources;
    // PDF pages are listed with their sizes and no thumbnail yet; an image is its own.
    expect(result.items.map((i) => [i.source, i.index, i.thumb, i.width])).toEqual([
      ...Array.from({ length: 12 }, (_, i) => [twelve!.id, i, '', i % 3 === 2 ? 842 : 595]),
      [photo!.id, 0, 'blob:1', 60],
      [two!.id, 0, '', 595],
      [two!.id, 1, '', 595],
    ]);
    for (const i of result.items) {
      expect([i.rotation, i.overlays, i.selected]).toEqual([0, [], false]);
    }
    expect(
      new Set([...result.items.map((i) => i.key), ...result.sources.map((s) => s.id)]).size,
    ).toBe(result.items.length + result.sources.length);
    expect(result.error).toBe(
      'تعذّرت قراءة \u2068gone.pdf\u2069. قد يكون محميًا بكلمة مرور أو تالفًا.',
    );
    // The image that did not decode gives its address back.
    expect(released).toEqual(['blob:2']);
    expect(statuses[0]).toBe('جارٍ قراءة \u2068twelve.PDF\u2069…');
    expect(statuses).toHaveLength(7);
  });

  it.each([
    [[file('a.gif', 'image/gif')], 'الملف \u2068a.gif\u2069 ليس PDF ولا صورة JPG/PNG.'],
    [
      [file('x.pdf', 'application/pdf', 'nope')],
      'تعذّرت قراءة \u2068x.pdf\u2069. قد يكون محميًا بكلمة مرور أو تالفًا.',
    ],
    [
      [file('x.pdf', 'application/pdf', 'nope'), file('b.webp', 'image/webp')],
      'الملف \u2068b.webp\u2069 ليس PDF ولا صورة JPG/PNG.',
    ],
  ])('reports %#', async (files, message) => {
    const result = await readFiles(files, fakes().deps);
    expect(result).toMatchObject({ sources: [], items: [], error: message });
  });

  it('asks for a password until it is right, and keeps it with that source only', async () => {
    const { deps, asked } = fakes(['nope', 'سر']);
    const result = await readFiles(
      [
        file('locked.pdf', '', 'password:سر:2'),
        file('owner.pdf', '', 'owner:1'),
        file('plain.pdf', '', 'pages:1'),
      ],
      deps,
    );
    expect(asked).toEqual([
      ['locked.pdf', false],
      ['locked.pdf', true],
    ]);
    expect(result.sources.map((s) => [s.name, s.encrypted, s.password])).toEqual([
      ['locked.pdf', true, 'سر'],
      ['owner.pdf', true, undefined],
      ['plain.pdf', undefined, undefined],
    ]);
    expect(result.items).toHaveLength(4);
    expect(result.error).toBe('');
  });

  it('refuses a skipped file as unreadable and still adds the others', async () => {
    const { deps, asked } = fakes(['wrong', null]);
    const result = await readFiles(
      [file('locked.pdf', '', 'password:x:2'), file('plain.pdf', '', 'pages:1')],
      deps,
    );
    expect(asked).toEqual([
      ['locked.pdf', false],
      ['locked.pdf', true],
    ]);
    expect(result.sources.map((s) => s.name)).toEqual(['plain.pdf']);
    expect(result.error).toBe(
      'تعذّرت قراءة \u2068locked.pdf\u2069. قد يكون محميًا بكلمة مرور أو تالفًا.',
    );
  });

  it('makes two independent sources for the same file added twice', async () => {
    const twice = file('same.pdf', 'application/pdf', 'pages:1');
    const result = await readFiles([twice, twice], fakes().deps);
    expect(result.sources).toHaveLength(2);
    expect(result.sources[0]!.id).not.toBe(result.sources[1]!.id);
    expect(result.items.map((i) => i.source)).toEqual(result.sources.map((s) => s.id));
  });

  it('keeps whole images as they are, redraws damaged ones and refuses those missing rows', async () => {
    const png = detailedPng();
    const { deps, released } = fakes();
    const result = await readFiles(
      [
        file('whole.png', 'image/png', makePng(4, 4)),
        // The second address does not decode in these fakes.
        file('undecodable.png', 'image/png', makePng(4, 4)),
        file('photo.jpg', 'image/jpeg', cutShare(asymmetricJpeg(80, 60, true), 0.5)),
        file('end-cut.png', 'image/png', pngCutBeforeEnd(png)),
        file('half.png', 'image/png', pngCutInsideData(png)),
      ],
      deps,
    );
    const redrawn = result.sources.map((s) => s.redrawn && new TextDecoder().decode(s.redrawn));
    expect(result.sources.map((s) => s.name)).toEqual(['whole.png', 'photo.jpg', 'end-cut.png']);
    expect(redrawn).toEqual([undefined, 'redrawn as jpeg', 'redrawn as png']);
    expect(result.error).toBe(
      'تعذّرت قراءة \u2068half.png\u2069. قد يكون محميًا بكلمة مرور أو تالفًا.',
    );
    expect(released).toEqual(['blob:2', 'blob:5']);
  });
});
