import { afterEach, describe, expect, it, vi } from 'vitest';
import { askConfirmation, isDesktop, pickFiles, saveFile, typeForFileName } from './bridge';
import { fakeBridge, installPage } from '../../testing/fakeBridge';

afterEach(() => {
  vi.unstubAllGlobals();
});

const bytes = (text: string) => new TextEncoder().encode(text);

describe('isDesktop', () => {
  it('is true only when the page carries the bridge', () => {
    expect(isDesktop()).toBe(false);
    installPage();
    expect(isDesktop()).toBe(false);
    installPage(fakeBridge());
    expect(isDesktop()).toBe(true);
  });
});

describe('typeForFileName', () => {
  it.each([
    ['a.pdf', 'application/pdf'],
    ['Scan.JPG', 'image/jpeg'],
    ['photo.jpeg', 'image/jpeg'],
    ['logo.Png', 'image/png'],
    ['cv.backup.json', 'application/json'],
    ['notes.txt', 'application/octet-stream'],
    ['pdf', 'application/pdf'],
    ['README', 'application/octet-stream'],
    ['archive.', 'application/octet-stream'],
    ['x.constructor', 'application/octet-stream'],
  ])('%s → %s', (name, type) => {
    expect(typeForFileName(name)).toBe(type);
  });
});

describe('pickFiles', () => {
  function desktopWithFiles(answer: unknown, files: Record<string, string>) {
    const bridge = fakeBridge({ dialog_open: () => answer });
    for (const [path, text] of Object.entries(files)) bridge.files.set(path, bytes(text));
    installPage(bridge);
    return bridge;
  }

  it('names and types files from their paths, in the dialog order', async () => {
    const bridge = desktopWithFiles(['/home/u/Scan.JPG', 'C:\\Users\\u\\cv.json', '/tmp/a.pdf'], {
      '/home/u/Scan.JPG': 'jpeg',
      'C:\\Users\\u\\cv.json': '{}',
      '/tmp/a.pdf': '%PDF',
    });
    const filters = [{ name: 'PDF / صور', extensions: ['pdf', 'png', 'jpg', 'jpeg'] }];
    const files = await pickFiles(filters);
    expect(files).toEqual([
      { name: 'Scan.JPG', type: 'image/jpeg', bytes: bytes('jpeg') },
      { name: 'cv.json', type: 'application/json', bytes: bytes('{}') },
      { name: 'a.pdf', type: 'application/pdf', bytes: bytes('%PDF') },
    ]);
    expect(bridge.calls[0]).toEqual({
      command: 'dialog_open',
      args: { multiple: true, directory: false, filters },
    });
  });

  it('treats one path as a list of one and passes multiple as given', async () => {
    const bridge = desktopWithFiles('/docs/Scan.JPG', { '/docs/Scan.JPG': 'x' });
    const files = await pickFiles([{ name: 'JSON', extensions: ['json'] }], false);
    expect(files.map((file) => [file.name, file.type])).toEqual([['Scan.JPG', 'image/jpeg']]);
    expect(bridge.calls[0]?.args).toMatchObject({ multiple: false });
  });

  it('uses the whole path when its last segment is empty', async () => {
    desktopWithFiles(['/odd/'], { '/odd/': 'x' });
    expect((await pickFiles([]))[0]?.name).toBe('/odd/');
  });

  it('returns an empty list when cancelled', async () => {
    const bridge = desktopWithFiles(null, {});
    expect(await pickFiles([])).toEqual([]);
    expect(bridge.readFile).not.toHaveBeenCalled();
  });

  it('fails as a whole when one file cannot be read', async () => {
    desktopWithFiles(['/a.pdf', '/gone.pdf', '/c.pdf'], { '/a.pdf': '1', '/c.pdf': '3' });
    await expect(pickFiles([])).rejects.toThrow('forbidden path: /gone.pdf');
  });
});

describe('saveFile', () => {
  function desktopSaving(chosen: string | null, overrides: Record<string, () => unknown> = {}) {
    const bridge = fakeBridge({
      dialog_save: () => chosen,
      fs_open: () => 7,
      fs_close: () => null,
      ...overrides,
    });
    installPage(bridge);
    return bridge;
  }

  it.each([
    ['qurmo-note.txt', [{ name: 'TXT', extensions: ['txt'] }]],
    ['nirva-cv-2026-12-15.json', [{ name: 'JSON', extensions: ['json'] }]],
    ['notes', [{ name: 'NOTES', extensions: ['notes'] }]],
    ['draft.', undefined],
  ])('proposes %s with its filter', async (name, filters) => {
    const bridge = desktopSaving(null);
    expect(await saveFile(bytes('x'), name)).toBeNull();
    expect(bridge.calls).toEqual([
      {
        command: 'dialog_save',
        args: filters ? { defaultPath: name, filters } : { defaultPath: name },
      },
    ]);
    expect(bridge.writeFile).not.toHaveBeenCalled();
  });

  it('creates or replaces the chosen file without create-new', async () => {
    const bridge = desktopSaving('/home/u/out.pdf');
    expect(await saveFile(bytes('%PDF'), 'out.pdf')).toBe('/home/u/out.pdf');
    expect(bridge.files.get('/home/u/out.pdf')).toEqual(bytes('%PDF'));
    expect(bridge.calls.map((call) => call.command)).toEqual(['dialog_save']);
  });

  it('opens, writes and closes a new file with create-new', async () => {
    const bridge = desktopSaving('/home/u/qurmo-note.txt');
    expect(await saveFile(bytes('note'), 'qurmo-note.txt', true)).toBe('/home/u/qurmo-note.txt');
    expect(bridge.calls.map((call) => [call.command, call.args])).toEqual([
      ['dialog_save', expect.anything()],
      ['fs_open', { path: '/home/u/qurmo-note.txt', write: true, createNew: true }],
      ['fs_close', { handle: 7 }],
    ]);
    expect(bridge.writeOpenFile).toHaveBeenCalledWith(7, bytes('note'));
    expect(bridge.writeFile).not.toHaveBeenCalled();
  });

  it('closes the new file when writing fails and reports the write error', async () => {
    const bridge = desktopSaving('/home/u/n.txt', {
      fs_close: () => {
        throw new Error('close failed too');
      },
    });
    vi.mocked(bridge.writeOpenFile).mockRejectedValueOnce(new Error('No space left on device'));
    await expect(saveFile(bytes('x'), 'n.txt', true)).rejects.toThrow('No space left on device');
    expect(bridge.calls.map((call) => call.command)).toContain('fs_close');
  });

  it('fails with the shell error when the file already exists', async () => {
    const bridge = desktopSaving('/home/u/n.txt', {
      fs_open: () => {
        throw new Error('File exists (os error 17)');
      },
    });
    await expect(saveFile(bytes('x'), 'n.txt', true)).rejects.toThrow('File exists');
    expect(bridge.writeOpenFile).not.toHaveBeenCalled();
  });
});

describe('askConfirmation', () => {
  it.each([
    ['نعم', true],
    ['إلغاء', false],
  ])('on the desktop, pressing %s answers %s', async (pressed, answer) => {
    const bridge = fakeBridge({ dialog_message: () => pressed });
    installPage(bridge);
    expect(await askConfirmation('مسح كل بيانات السيرة من هذا الجهاز؟')).toBe(answer);
    expect(bridge.calls[0]).toEqual({
      command: 'dialog_message',
      args: {
        message: 'مسح كل بيانات السيرة من هذا الجهاز؟',
        title: 'نيرفا للكمبيوتر',
        kind: 'warning',
        okLabel: 'نعم',
        cancelLabel: 'إلغاء',
      },
    });
  });

  it("uses the page's confirm box in a plain page", async () => {
    const confirm = vi.fn(() => true);
    installPage(undefined, { confirm });
    expect(await askConfirmation('متأكد؟')).toBe(true);
    expect(confirm).toHaveBeenCalledWith('متأكد؟');
  });
});
