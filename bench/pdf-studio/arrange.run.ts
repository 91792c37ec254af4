// Prints how fast the studio's page operations answer on 1,000 pages in the real web view of
// the desktop test build (under Xvfb): select all, rotate the selection, undo, and a drag of
// 500 selected pages to the front, each timed from the input to the next painted frame.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'vitest';
import { startDesktop } from '../../e2e/desktop/harness';
import { textDocument } from './fixtures';

const ROUNDS = 5;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;

/**
 * Page-side: runs one input (by name) and answers the time from it to the end of the next
 * frame, that is once the frame that shows its effect has been painted.
 */
const TIMED = `
  const [what] = arguments;
  const grid = document.querySelector('[aria-label="صفحات المستند"]');
  const tile = (pos) => grid.querySelector('[data-pos="' + pos + '"] .page-tile-toggle');
  const key = (target, key, extra) =>
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra }));
  const button = (label) => [...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === label || b.textContent.trim() === label);
  const pointer = (target, type, x, y) =>
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, button: 0, buttons: type === 'pointerup' ? 0 : 1, clientX: x, clientY: y, isPrimary: true }));
  window.scrollTo(0, 0);
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
  let act;
  if (what === 'selectAll') act = () => key(tile(0), 'a', { ctrlKey: true });
  else if (what === 'rotate') act = () => button('تدوير المحددة لليمين').click();
  else if (what === 'undo') act = () => key(document.body, 'z', { ctrlKey: true });
  else if (what === 'clear') act = () => key(tile(0), 'Escape');
  else if (what === 'odd') act = () => button('الصفحات الفردية').click();
  else if (what === 'drag') {
    // Pick up the third page (selected, as an odd page) and carry it before the first.
    const from = tile(2).getBoundingClientRect();
    const to = tile(0).getBoundingClientRect();
    const x0 = from.left + from.width / 2, y0 = from.top + from.height / 2;
    pointer(tile(2), 'pointerdown', x0, y0);
    pointer(window, 'pointermove', x0 + 20, y0 + 5);
    pointer(window, 'pointermove', to.right - 8, to.top + to.height / 2);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 30)));
    act = () => pointer(window, 'pointerup', to.right - 8, to.top + to.height / 2);
  }
  const t0 = performance.now();
  act();
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  return performance.now() - t0;`;

it('times page operations on 1,000 pages', async () => {
  const desktop = await startDesktop();
  try {
    const path = join(desktop.home, 'thousand.pdf');
    writeFileSync(path, await textDocument(1000));
    await desktop.restartAt('pdf');
    await desktop.waitFor(`return !!document.querySelector('#pdf-input')`);
    await desktop.invoke('test_preset_dialog', { open: [path] });
    await desktop.execute(`document.querySelector('.tool-card button.button-primary').click()`);
    await desktop.waitFor(
      `return (document.querySelector('.studio-count')?.textContent ?? '').startsWith('1000 صفحة')`,
      300_000,
    );
    const figures: Record<string, number[]> = { selectAll: [], rotate: [], undo: [], drag: [] };
    const time = (what: string) => desktop.executeAsync<number>(TIMED, what);
    for (let round = 0; round < ROUNDS; round++) {
      figures.selectAll!.push(await time('selectAll'));
      figures.rotate!.push(await time('rotate'));
      figures.undo!.push(await time('undo'));
      await time('clear');
      await time('odd');
      figures.drag!.push(await time('drag'));
      const first = await desktop.execute<string>(
        `return document.querySelector('[data-pos="0"] .page-tile-source')?.textContent ?? ''`,
      );
      if (!first.endsWith('ص 1')) throw new Error(`the drag did not land: first page is ${first}`);
      await time('undo');
      await time('clear');
    }
    const targets: [string, number][] = [
      ['selectAll', 100],
      ['rotate', 100],
      ['undo', 100],
      ['drag', 150],
    ];
    console.log(`1,000 pages, ${ROUNDS} rounds, input to the next painted frame (median, worst):`);
    for (const [name, target] of targets) {
      const all = figures[name]!;
      const middle = median(all);
      console.log(
        `  ${name.padEnd(9)} ${middle.toFixed(0).padStart(4)} ms  ${Math.max(...all)
          .toFixed(0)
          .padStart(4)} ms  target ≤ ${target} ms: ${middle <= target ? 'met' : 'MISSED'}`,
      );
    }
  } finally {
    await desktop.close();
  }
});
