import { describe, expect, it } from 'vitest';
import { readFiles, type IntakeDeps, type IntakeFile } from './intake';

const bytes = (text: string) => new TextEncoder().encode(text);
function file(name: string, type: string, content = name, failRead = false): IntakeFile {
  return {
    name,
    type,
    read: async () => {
      if (failRead) throw new Error('gone');
      return bytes(content);
    },
  };
}

// PDFs whose content starts with "pages:N" have N pages; "locked" cannot be opened.
function fakes() {
  const statuses: string[] = [];
  const released: string[] = [];
  let urls = 0;
  const deps: IntakeDeps = {
    listPdfPages: async (_id, content) => {
      const text = new TextDecoder().decode(content);
      if (!text.startsWith('pages:')) throw new Error('Invalid PDF structure');
      const count = Number(text.slice(6));
      // Every third page lies on its side.
      return Array.from({ length: count }, (_, i) =>
        i % 3 === 2 ? { width: 842, height: 595 } : { width: 595, height: 842 },
      );
    },
    imageUrl: () => `blob:${++urls}`,
    releaseImageUrl: (url) => released.push(url),
    loadImage: async (url) => {
      if (url === 'blob:2') throw new Error('image');
      return { naturalWidth: 60, naturalHeight: 80 };
    },
    setStatus: (text) => statuses.push(text),
  };
  return { deps, statuses, released };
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
    expect(result.error).toBe('تعذّرت قراءة gone.pdf. قد يكون محميًا بكلمة مرور أو تالفًا.');
    // The image that did not decode gives its address back.
    expect(released).toEqual(['blob:2']);
    expect(statuses[0]).toBe('جارٍ قراءة twelve.PDF…');
    expect(statuses).toHaveLength(7);
  });

  it.each([
    [[file('a.gif', 'image/gif')], 'الملف a.gif ليس PDF ولا صورة JPG/PNG.'],
    [
      [file('x.pdf', 'application/pdf', 'nope')],
      'تعذّرت قراءة x.pdf. قد يكون محميًا بكلمة مرور أو تالفًا.',
    ],
    [
      [file('x.pdf', 'application/pdf', 'nope'), file('b.webp', 'image/webp')],
      'الملف b.webp ليس PDF ولا صورة JPG/PNG.',
    ],
  ])('reports %#', async (files, message) => {
    const result = await readFiles(files, fakes().deps);
    expect(result).toMatchObject({ sources: [], items: [], error: message });
  });

  it('makes two independent sources for the same file added twice', async () => {
    const twice = file('same.pdf', 'application/pdf', 'pages:1');
    const result = await readFiles([twice, twice], fakes().deps);
    expect(result.sources).toHaveLength(2);
    expect(result.sources[0]!.id).not.toBe(result.sources[1]!.id);
    expect(result.items.map((i) => i.source)).toEqual(result.sources.map((s) => s.id));
  });
});
