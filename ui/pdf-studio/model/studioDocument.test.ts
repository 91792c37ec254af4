import { describe, expect, it } from 'vitest';
import { commit, redo, startHistory, undo } from './history';
import { releasedSources, type StudioDocument } from './studioDocument';
import type { PdfSource } from './types';

const source = (id: string): PdfSource => ({
  id,
  name: `${id}.png`,
  kind: 'image',
  bytes: new Uint8Array(),
  mime: 'image/png',
});
const doc = (...ids: string[]): StudioDocument => ({
  sources: new Map(ids.map((id) => [id, source(id)])),
  items: [],
  pageNumbers: false,
});
const ids = (sources: PdfSource[]) => sources.map((s) => s.id);

describe('files kept for the undo history', () => {
  it('keeps a file while any step, undone or not, refers to it', () => {
    const added = commit(startHistory(doc()), doc('a', 'b'));
    const cleared = commit(added, doc());
    expect(ids(releasedSources(added, cleared))).toEqual([]);
    // Undone and then replaced by a new change: the files only the undone step held go.
    const undone = undo(cleared);
    expect(ids(releasedSources(cleared, undone))).toEqual([]);
    const replaced = commit(undo(undone), doc('c'));
    expect(ids(releasedSources(undone, replaced))).toEqual(['a', 'b']);
    expect(redo(replaced)).toBe(replaced);
  });

  it('lets a file go when its last step falls off the history', () => {
    let history = commit(startHistory(doc()), doc('a'), 2);
    history = commit(history, doc(), 2);
    const before = history;
    history = commit(history, doc('b'), 2);
    history = commit(history, doc('b', 'c'), 2);
    expect(ids(releasedSources(before, history))).toEqual(['a']);
  });
});
