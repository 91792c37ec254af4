import { describe, expect, it } from 'vitest';
import { EXPORT_FAILED_MESSAGE, SAVE_FAILED_MESSAGE } from '../intake/intakeRules';
import {
  countLine,
  EMPTY_STUDIO,
  studioReducer,
  type StudioAction,
  type StudioState,
} from './studioState';
import type { ExportResult, PdfPageItem, PdfSource } from './types';

const item = (key: string, source = 's1'): PdfPageItem => ({
  key,
  source,
  index: 0,
  rotation: 0,
  thumb: `thumb-${key}`,
  width: 1,
  height: 1,
  overlays: [],
  selected: false,
});
const source = (id: string): PdfSource => ({
  id,
  name: `${id}.pdf`,
  kind: 'pdf',
  bytes: new Uint8Array(),
  mime: 'application/pdf',
});
const result: ExportResult = {
  content: { bytes: new Uint8Array([1]), type: 'application/pdf' },
  name: 'nirva-document-2025-03-07.pdf',
};
const overlay = { png: 'data:image/png;base64,', w: 2, h: 1, anchor: 'br' as const, widthPct: 28 };

function run(state: StudioState, ...actions: StudioAction[]): StudioState {
  return actions.reduce(studioReducer, state);
}

const withPages = run(EMPTY_STUDIO, {
  type: 'intakeFinished',
  sources: [source('s1'), source('s2')],
  items: [item('a'), item('b'), item('c', 's2')],
  error: '',
});
const exported = run(
  withPages,
  { type: 'exportBuilt', result },
  { type: 'saved', result, path: '/tmp/x.pdf' },
);

describe('studio state', () => {
  it('appends each intake once, after the pages already listed, and keeps the last failure', () => {
    const next = run(
      withPages,
      { type: 'intakeStarted' },
      { type: 'status', text: 'جارٍ قراءة d.pdf…' },
    );
    expect(next.items).toBe(withPages.items);
    expect(next.status).toBe('جارٍ قراءة d.pdf…');
    const done = run(next, {
      type: 'intakeFinished',
      sources: [source('s3')],
      items: [item('d', 's3')],
      error: 'الملف x.gif ليس PDF ولا صورة JPG/PNG.',
    });
    expect(done.items.map((i) => i.key)).toEqual(['a', 'b', 'c', 'd']);
    expect([...done.sources.keys()]).toEqual(['s1', 's2', 's3']);
    expect([done.status, done.error]).toEqual(['', 'الملف x.gif ليس PDF ولا صورة JPG/PNG.']);
    // A new intake clears the message, the result and its path.
    expect(
      run(exported, { type: 'failed', message: 'x' }, { type: 'intakeStarted' }),
    ).toMatchObject({
      error: '',
      result: null,
      savedPath: '',
    });
  });

  it.each<[string, StudioAction, boolean]>([
    ['toggle', { type: 'toggle', key: 'a' }, true],
    ['rotate', { type: 'rotate', key: 'a' }, true],
    ['delete', { type: 'delete', key: 'a' }, true],
    ['add a mark', { type: 'addOverlay', overlay }, true],
    ['clear marks', { type: 'clearOverlays' }, true],
    ['start over', { type: 'startOver' }, true],
    ['move', { type: 'move', index: 0, step: 1 }, false],
    ['page numbers', { type: 'pageNumbers', on: true }, false],
  ])('%s clears the export result: %s', (_, action, clears) => {
    expect(studioReducer(exported, action).result).toBe(clears ? null : result);
  });

  it('puts marks on the first selected page, or the first page', () => {
    const first = run(withPages, { type: 'addOverlay', overlay });
    expect(first.items.map((i) => i.overlays.length)).toEqual([1, 0, 0]);
    const onSelected = run(
      withPages,
      { type: 'toggle', key: 'c' },
      { type: 'addOverlay', overlay },
      { type: 'addOverlay', overlay },
    );
    expect(onSelected.items.map((i) => i.overlays.length)).toEqual([0, 0, 2]);
    expect(run(onSelected, { type: 'clearOverlays' }).items.map((i) => i.overlays.length)).toEqual([
      0, 0, 0,
    ]);
    expect(run(EMPTY_STUDIO, { type: 'addOverlay', overlay })).toEqual(EMPTY_STUDIO);
  });

  it('start over empties pages and files but keeps the message and the switch', () => {
    const next = run(
      exported,
      { type: 'pageNumbers', on: true },
      { type: 'saveFailed' },
      { type: 'startOver' },
    );
    expect([next.items, next.sources.size, next.pageNumbers, next.error]).toEqual([
      [],
      0,
      true,
      SAVE_FAILED_MESSAGE,
    ]);
  });

  it('runs an export: busy, result without a path, the saved path, not busy', () => {
    const busy = run(withPages, { type: 'failed', message: 'old' }, { type: 'exportStarted' });
    expect([busy.status, busy.error]).toEqual(['جارٍ تجهيز الملف…', '']);
    const built = run(busy, { type: 'exportBuilt', result });
    expect([built.result, built.savedPath]).toEqual([result, '']);
    const saved = run(
      built,
      { type: 'saved', result, path: '/home/u/a.pdf' },
      { type: 'busyEnded' },
    );
    expect([saved.savedPath, saved.status]).toEqual(['/home/u/a.pdf', '']);
    // A save that finishes after a newer result was recorded does not label the newer one.
    const newer: ExportResult = {
      content: { bytes: new Uint8Array([2]), type: 'application/pdf' },
      name: 'n.pdf',
    };
    const late = run(
      built,
      { type: 'exportBuilt', result: newer },
      { type: 'saved', result, path: '/old' },
    );
    expect(late.savedPath).toBe('');
    // The note that decrypted pages went out unlocked lasts until the pages or a new export change.
    const unlocked = run(busy, { type: 'exportBuilt', result, notice: 'غير محمي' });
    expect(run(unlocked, { type: 'busyEnded' }).notice).toBe('غير محمي');
    for (const next of [
      { type: 'exportStarted' },
      { type: 'intakeStarted' },
      { type: 'rotate', key: withPages.items[0]!.key },
    ] as const)
      expect(run(unlocked, next).notice).toBe('');
    // A failed build keeps the earlier result.
    expect(run(saved, { type: 'exportStarted' }, { type: 'exportFailed' })).toMatchObject({
      result,
      error: EXPORT_FAILED_MESSAGE,
    });
  });

  it('counts pages, files and the selection', () => {
    const twoFiles = {
      sources: new Map([
        ['s1', source('s1')],
        ['s2', source('s2')],
      ]),
      items: ['a', 'b', 'c', 'd', 'e'].map((k) => item(k)),
    };
    expect(countLine(twoFiles)).toBe('5 صفحات من ملفين · اضغط على صفحة لتحديدها');
    twoFiles.items[1] = { ...twoFiles.items[1]!, selected: true };
    twoFiles.items[3] = { ...twoFiles.items[3]!, selected: true };
    expect(countLine(twoFiles)).toBe('5 صفحات من ملفين · صفحتان محددتان');
  });
});
