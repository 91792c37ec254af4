import { describe, expect, it } from 'vitest';
import { canRedo, canUndo, commit, redo, replacePresent, startHistory, undo } from './history';

describe('undo history', () => {
  it('undoes and redoes every step in order, and a new step clears what could be redone', () => {
    let history = startHistory('a');
    history = commit(commit(history, 'b'), 'c');
    expect([canUndo(history), canRedo(history)]).toEqual([true, false]);
    history = undo(undo(history));
    expect(history.present).toBe('a');
    expect(undo(history)).toBe(history); // nothing before the start
    history = redo(history);
    expect(history.present).toBe('b');
    history = commit(history, 'd');
    expect([history.present, canRedo(history)]).toEqual(['d', false]);
    expect(redo(history)).toBe(history);
    expect(undo(history).present).toBe('b');
  });

  it('drops the oldest steps past the limit', () => {
    let history = startHistory(0);
    for (let n = 1; n <= 5; n++) history = commit(history, n, 3);
    expect(history.past).toEqual([2, 3, 4]);
  });

  it('takes no step for an unchanged present or a replaced one', () => {
    const history = commit(startHistory('a'), 'b');
    expect(commit(history, 'b')).toBe(history);
    const replaced = replacePresent(history, 'B');
    expect([replaced.past, replaced.present]).toEqual([['a'], 'B']);
  });
});
