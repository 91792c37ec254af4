import { describe, expect, it } from 'vitest';
import { EXPORT_FAILED_MESSAGE, SAVE_FAILED_MESSAGE } from '../intake/intakeRules';
import {
  countLine,
  documentOf,
  EMPTY_STUDIO,
  hasUnsavedWork,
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
  { type: 'addOverlay', overlay },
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
    expect(documentOf(next).items).toBe(documentOf(withPages).items);
    expect(next.status).toBe('جارٍ قراءة d.pdf…');
    const done = run(next, {
      type: 'intakeFinished',
      sources: [source('s3')],
      items: [item('d', 's3')],
      error: 'الملف x.gif ليس PDF ولا صورة JPG/PNG.',
    });
    expect(documentOf(done).items.map((i) => i.key)).toEqual(['a', 'b', 'c', 'd']);
    expect([...documentOf(done).sources.keys()]).toEqual(['s1', 's2', 's3']);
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
    expect(documentOf(first).items.map((i) => i.overlays.length)).toEqual([1, 0, 0]);
    const onSelected = run(
      withPages,
      { type: 'toggle', key: 'c' },
      { type: 'addOverlay', overlay },
      { type: 'addOverlay', overlay },
    );
    expect(documentOf(onSelected).items.map((i) => i.overlays.length)).toEqual([0, 0, 2]);
    expect(
      documentOf(run(onSelected, { type: 'clearOverlays' })).items.map((i) => i.overlays.length),
    ).toEqual([0, 0, 0]);
    expect(run(EMPTY_STUDIO, { type: 'addOverlay', overlay })).toEqual(EMPTY_STUDIO);
  });

  it('start over empties pages and files but keeps the message and the switch', () => {
    const next = run(
      exported,
      { type: 'pageNumbers', on: true },
      { type: 'saveFailed' },
      { type: 'startOver' },
    );
    expect([
      documentOf(next).items,
      documentOf(next).sources.size,
      documentOf(next).pageNumbers,
      next.error,
    ]).toEqual([[], 0, true, SAVE_FAILED_MESSAGE]);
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
      { type: 'rotate', key: documentOf(withPages).items[0]!.key },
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

  describe('undo history', () => {
    const order = (state: StudioState) =>
      documentOf(state)
        .items.map((i) => `${i.key}${i.rotation ? i.rotation : ''}${i.selected ? '*' : ''}`)
        .join(' ');

    // Every kind of change, from the three pages a b c, with what it leaves.
    it.each<[string, StudioAction[], string]>([
      ['rotate', [{ type: 'rotate', key: 'b' }], 'a b90 c'],
      ['move', [{ type: 'move', index: 0, step: 1 }], 'b a c'],
      ['delete', [{ type: 'delete', key: 'a' }], 'b c'],
      [
        'rotate the selection back',
        [{ type: 'selectAll' }, { type: 'rotateSelection', by: -90 }],
        'a270* b270* c270*',
      ],
      ['delete the selection', [{ type: 'toggle', key: 'b' }, { type: 'deleteSelection' }], 'a c'],
      [
        'move to the start',
        [
          { type: 'toggle', key: 'c' },
          { type: 'moveSelection', to: 0 },
        ],
        'c* a b',
      ],
      [
        'move to the end',
        [
          { type: 'toggle', key: 'a' },
          { type: 'moveSelection', to: 3 },
        ],
        'b c a*',
      ],
      ['drag', [{ type: 'moveKeys', keys: ['c', 'b'], to: 0 }], 'b c a'],
      [
        'shift',
        [
          { type: 'toggle', key: 'c' },
          { type: 'shiftSelection', step: -1 },
        ],
        'a c* b',
      ],
      ['add a mark', [{ type: 'addOverlay', overlay }], 'a b c'],
      ['page numbers', [{ type: 'pageNumbers', on: true }], 'a b c'],
      ['start over', [{ type: 'startOver' }], ''],
    ])('%s is one step that undo takes back and redo does again', (_name, actions, expected) => {
      const done = run(withPages, ...actions);
      expect(order(done)).toBe(expected);
      const undone = run(done, { type: 'undo' });
      expect(documentOf(undone).items.map((i) => [i.key, i.rotation, i.overlays.length])).toEqual(
        documentOf(withPages).items.map((i) => [i.key, 0, 0]),
      );
      expect(documentOf(undone).pageNumbers).toBe(false);
      expect(documentOf(undone).sources).toBe(documentOf(withPages).sources);
      expect(documentOf(run(undone, { type: 'redo' }))).toEqual(documentOf(done));
    });

    it('cuts three pages and pastes them before page 1, and undo goes all the way back', () => {
      const five = run(EMPTY_STUDIO, {
        type: 'intakeFinished',
        sources: [source('s1')],
        items: ['a', 'b', 'c', 'd', 'e'].map((k) => item(k)),
        error: '',
      });
      const cut = run(
        five,
        { type: 'toggle', key: 'b' },
        { type: 'selectRange', from: 1, to: 3 },
        { type: 'cutSelection' },
      );
      expect(order(cut)).toBe('a e');
      expect(cut.undoOffer).toEqual({ kind: 'deleted', count: 3 });
      const pasted = run(cut, { type: 'paste', at: 0 });
      expect(documentOf(pasted).items.map((i) => i.index)).toHaveLength(5);
      expect(documentOf(pasted).items.map((i) => i.selected)).toEqual([
        true,
        true,
        true,
        false,
        false,
      ]);
      // Pasting again gives new pages, not the same ones twice.
      const twice = run(pasted, { type: 'paste', at: 5 });
      expect(new Set(documentOf(twice).items.map((i) => i.key)).size).toBe(8);
      const back = run(twice, { type: 'undo' }, { type: 'undo' }, { type: 'undo' });
      // The selection comes back with the pages.
      expect(order(back)).toBe('a b* c* d* e');
    });

    it('pastes after start over with the files the pages came from', () => {
      const state = run(
        withPages,
        { type: 'toggle', key: 'c' },
        { type: 'copySelection' },
        { type: 'startOver' },
        { type: 'paste', at: 0 },
      );
      expect([...documentOf(state).sources.keys()]).toEqual(['s2']);
      expect(documentOf(state).items.map((i) => i.source)).toEqual(['s2']);
    });

    it('forgets what could be redone once a new change is made', () => {
      const state = run(
        withPages,
        { type: 'rotate', key: 'a' },
        { type: 'undo' },
        { type: 'delete', key: 'c' },
        { type: 'redo' },
      );
      expect(order(state)).toBe('a b');
    });

    it('does not make selecting an undo step', () => {
      const state = run(withPages, { type: 'selectAll' }, { type: 'clearSelection' });
      expect(state.history.past).toHaveLength(withPages.history.past.length);
    });

    it('offers undo after a delete or start over until the next step', () => {
      expect(run(withPages, { type: 'startOver' }).undoOffer).toEqual({ kind: 'startedOver' });
      expect(
        run(withPages, { type: 'delete', key: 'a' }, { type: 'rotate', key: 'b' }).undoOffer,
      ).toBeNull();
    });
  });

  describe('unsaved work', () => {
    it('is pages changed since the last file written, whatever the selection', () => {
      expect(hasUnsavedWork(EMPTY_STUDIO)).toBe(false);
      expect(hasUnsavedWork(withPages)).toBe(true);
      const written = run(withPages, { type: 'written', document: documentOf(withPages) });
      expect(hasUnsavedWork(written)).toBe(false);
      expect(hasUnsavedWork(run(written, { type: 'selectAll' }))).toBe(false);
      const turned = run(written, { type: 'rotate', key: 'a' });
      expect(hasUnsavedWork(turned)).toBe(true);
      expect(hasUnsavedWork(run(turned, { type: 'undo' }))).toBe(false);
      expect(hasUnsavedWork(run(written, { type: 'startOver' }))).toBe(false);
    });
  });
});
