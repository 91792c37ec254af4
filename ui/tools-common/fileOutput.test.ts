import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeBridge, installPage } from '../../testing/fakeBridge';
import { canShareFiles, saveOrDownload, shareFile } from './fileOutput';
import { todayIso } from './todayIso';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

const pdfBlob = () => new Blob(['%PDF-1.7'], { type: 'application/pdf' });

describe('todayIso', () => {
  it.each([
    ['2026-12-15T12:00:00Z', '2026-12-15'],
    // Riyadh's local date is already the 1st here; the file name keeps the UTC date.
    ['2026-12-31T22:30:00Z', '2026-12-31'],
    ['0999-01-02T00:00:00Z', '0999-01-02'],
  ])('%s → %s', (instant, expected) => {
    expect(todayIso(new Date(instant))).toBe(expected);
  });
});

describe('saveOrDownload on the desktop', () => {
  it('writes the blob where the user chose and returns the path', async () => {
    const bridge = fakeBridge({ dialog_save: () => '/home/u/out.pdf' });
    installPage(bridge);
    expect(await saveOrDownload(pdfBlob(), 'nirva-document-2026-12-15.pdf')).toBe(
      '/home/u/out.pdf',
    );
    expect(bridge.calls[0]?.args).toEqual({
      defaultPath: 'nirva-document-2026-12-15.pdf',
      filters: [{ name: 'PDF', extensions: ['pdf'] }],
    });
    expect(new TextDecoder().decode(bridge.files.get('/home/u/out.pdf'))).toBe('%PDF-1.7');
  });

  it('writes bytes content as it is, without a blob in between', async () => {
    const bridge = fakeBridge({ dialog_save: () => '/home/u/out.pdf' });
    installPage(bridge);
    const bytes = new TextEncoder().encode('%PDF-1.7');
    await saveOrDownload({ bytes, type: 'application/pdf' }, 'out.pdf');
    expect(bridge.writeFile).toHaveBeenCalledWith('/home/u/out.pdf', bytes);
  });

  it('returns null and writes nothing when cancelled', async () => {
    const bridge = fakeBridge({ dialog_save: () => null });
    installPage(bridge);
    expect(await saveOrDownload(pdfBlob(), 'a.pdf')).toBeNull();
    expect(bridge.writeFile).not.toHaveBeenCalled();
  });

  it('lets a failed write reach the caller', async () => {
    const bridge = fakeBridge({ dialog_save: () => '/ro/out.pdf' });
    bridge.writeFile = vi.fn(async () => {
      throw new Error('Permission denied');
    });
    installPage(bridge);
    await expect(saveOrDownload(pdfBlob(), 'a.pdf')).rejects.toThrow('Permission denied');
  });
});

describe('saveOrDownload in a plain page', () => {
  it('clicks a download link and revokes its address 30 s later', async () => {
    vi.useFakeTimers();
    installPage();
    const link = { href: '', download: '', rel: '', click: vi.fn(), remove: vi.fn() };
    const append = vi.fn();
    vi.stubGlobal('document', { createElement: () => link, body: { append } });
    const revoke = vi.fn();
    vi.stubGlobal('URL', { createObjectURL: () => 'blob:x', revokeObjectURL: revoke });

    expect(await saveOrDownload(pdfBlob(), 'nirva-cv-2026-12-15.json')).toBe('');
    expect(link).toMatchObject({
      href: 'blob:x',
      download: 'nirva-cv-2026-12-15.json',
      rel: 'noopener',
    });
    expect(append).toHaveBeenCalledWith(link);
    expect(link.click).toHaveBeenCalledOnce();
    expect(link.remove).toHaveBeenCalledOnce();
    vi.advanceTimersByTime(29_999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:x');
  });

  it('downloads bytes content as a blob of its type', async () => {
    installPage();
    const link = { href: '', download: '', rel: '', click: vi.fn(), remove: vi.fn() };
    vi.stubGlobal('document', { createElement: () => link, body: { append: vi.fn() } });
    const made: Blob[] = [];
    vi.stubGlobal('URL', {
      createObjectURL: (blob: Blob) => (made.push(blob), 'blob:y'),
      revokeObjectURL: vi.fn(),
    });
    const bytes = new TextEncoder().encode('%PDF-1.7');
    await saveOrDownload({ bytes, type: 'application/pdf' }, 'a.pdf');
    expect(made[0]!.type).toBe('application/pdf');
    expect(await made[0]!.text()).toBe('%PDF-1.7');
    expect(link.click).toHaveBeenCalledOnce();
  });
});

describe('sharing', () => {
  it.each([
    ['no share facility', {}, false],
    ['a share facility that refuses files', { share: vi.fn(), canShare: () => false }, false],
    [
      'a share facility that throws',
      {
        share: vi.fn(),
        canShare: () => {
          throw new Error('x');
        },
      },
      false,
    ],
    ['a share facility that takes files', { share: vi.fn(), canShare: () => true }, true],
  ])('canShareFiles with %s', (_name, navigatorStub, expected) => {
    installPage();
    vi.stubGlobal('navigator', navigatorStub);
    expect(canShareFiles()).toBe(expected);
  });

  it('is never offered on the desktop', () => {
    installPage(fakeBridge());
    vi.stubGlobal('navigator', { share: vi.fn(), canShare: () => true });
    expect(canShareFiles()).toBe(false);
  });

  it('shares a named file of the blob type and reports cancellation as false', async () => {
    const share = vi.fn(async (_data: ShareData) => undefined);
    vi.stubGlobal('navigator', { share });
    expect(await shareFile(pdfBlob(), 'nirva-pages-2026-12-15.pdf')).toBe(true);
    const shared = share.mock.calls[0]![0] as { files: File[]; title: string };
    expect(shared.title).toBe('nirva-pages-2026-12-15.pdf');
    expect(shared.files[0]!.name).toBe('nirva-pages-2026-12-15.pdf');
    expect(shared.files[0]!.type).toBe('application/pdf');

    share.mockRejectedValueOnce(new DOMException('cancelled', 'AbortError'));
    expect(await shareFile(pdfBlob(), 'a.pdf')).toBe(false);
  });
});
