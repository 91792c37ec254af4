import { describe, expect, it } from 'vitest';
import { gridCommand, studioCommand, type GridShape, type KeyPress } from './gridKeyboard';
import { dropGap, edgeScrollStep, type TileBox } from './dropTarget';

const press = (key: string, mods = ''): KeyPress => ({
  key,
  ctrl: mods.includes('c'),
  shift: mods.includes('s'),
  alt: mods.includes('a'),
});
// Ten pages, four to a row, the fifth focused (second row, first tile).
const shape: GridShape = { focused: 4, count: 10, columns: 4, rowsInView: 2, rtl: true };

describe('keys in the page grid', () => {
  it.each([
    ['ArrowLeft', '', { kind: 'focus', index: 5, extend: false }], // the next page, right to left
    ['ArrowRight', '', { kind: 'focus', index: 3, extend: false }],
    ['ArrowDown', '', { kind: 'focus', index: 8, extend: false }],
    ['ArrowUp', '', { kind: 'focus', index: 0, extend: false }],
    ['ArrowLeft', 's', { kind: 'focus', index: 5, extend: true }],
    ['Home', '', { kind: 'focus', index: 0, extend: false }],
    ['End', 's', { kind: 'focus', index: 9, extend: true }],
    ['PageDown', '', { kind: 'focus', index: 9, extend: false }], // clamped to the last page
    ['PageUp', '', { kind: 'focus', index: 0, extend: false }],
    ['ArrowLeft', 'cs', { kind: 'shift', step: 1, times: 1 }],
    ['ArrowUp', 'cs', { kind: 'shift', step: -1, times: 4 }],
    [' ', '', { kind: 'toggle' }],
    ['Enter', '', { kind: 'open' }],
    ['Delete', '', { kind: 'delete' }],
    ['Escape', '', { kind: 'clear' }],
    [']', 'c', { kind: 'rotate', by: 90 }],
    ['[', 'c', { kind: 'rotate', by: -90 }],
    ['A', 'c', { kind: 'selectAll' }],
    ['x', 'c', { kind: 'cut' }],
    ['c', 'c', { kind: 'copy' }],
    ['v', 'c', { kind: 'paste', before: false }],
    ['V', 'cs', { kind: 'paste', before: true }],
    ['d', 'c', { kind: 'duplicate' }],
    ['ArrowLeft', 'c', undefined],
    ['ArrowLeft', 'a', undefined],
    ['q', '', undefined],
  ])('%s with [%s]', (key, mods, expected) => {
    expect(gridCommand(press(key, mods), shape)).toEqual(expected);
  });

  it('moves left to right when the page runs left to right, and does nothing without pages', () => {
    expect(gridCommand(press('ArrowRight'), { ...shape, rtl: false })).toMatchObject({ index: 5 });
    expect(gridCommand(press('Home'), { ...shape, count: 0 })).toBeUndefined();
  });

  it.each([
    ['z', 'c', 'undo'],
    ['Z', 'cs', 'redo'],
    ['y', 'c', 'redo'],
    ['=', 'c', 'bigger'],
    ['+', 'cs', 'bigger'],
    ['-', 'c', 'smaller'],
    ['z', '', undefined],
  ])('studio key %s with [%s] is %s', (key, mods, kind) => {
    expect(studioCommand(press(key, mods))?.kind).toBe(kind);
  });
});

describe('where dragged pages land', () => {
  // Two rows of three tiles, 100 wide and high, laid out right to left.
  const tiles: TileBox[] = [0, 1, 2, 3, 4, 5].map((index) => {
    const column = index % 3;
    const row = Math.floor(index / 3);
    return {
      index,
      left: 200 - column * 100,
      right: 300 - column * 100,
      top: row * 100,
      bottom: row * 100 + 100,
    };
  });
  it.each([
    [290, 50, 0], // right half of the first tile: before it
    [210, 50, 1], // its left half: after it
    [10, 50, 3], // left half of the last tile of the first row
    [10, 150, 6], // after the last page
    [250, 180, 3],
    [350, 20, 0], // beside the grid, nearest the first tile
  ])('a pointer at (%i, %i) drops into gap %i', (x, y, gap) => {
    expect(dropGap(tiles, x, y, true)).toBe(gap);
  });

  it('scrolls faster the nearer the pointer is to an edge', () => {
    expect(edgeScrollStep(500, 0, 1000)).toBe(0);
    expect(edgeScrollStep(0, 0, 1000)).toBe(-24);
    expect(edgeScrollStep(990, 0, 1000)).toBeGreaterThan(0);
  });
});
