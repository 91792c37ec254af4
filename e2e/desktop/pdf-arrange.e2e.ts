// Arranging pages in the real desktop window: a WebDriver pointer drag of page 41 to the
// front (the grid scrolling on its own), Shift+click and keys, undo back to the start, the
// document kept across a visit home; the close question answered like the file dialogs; and
// files dragged in from another application with a real GTK drag.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makePdf, textPages } from '../pdf-tools/fixtures';
import { pageInfo, pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import { desktopBinary, startDesktop, type Desktop } from './harness';

const scratch = mkdtempSync(join(tmpdir(), 'nirva-arrange-e2e-'));
const at = (name: string) => join(scratch, name);
const testTool = join(desktopBinary, '..', 'nirva-desktop-test-tool');
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
let desktop: Desktop;
let saves = 0;
let fresh: { texts: string[]; turns: number[] };

const CLOSE_QUESTION = 'لديك صفحات لم تُحفظ. هل تريد الإغلاق؟';

beforeAll(async () => {
  writeFileSync(at('forty-one.pdf'), await makePdf(textPages('P', 41)));
  writeFileSync(at('two.pdf'), await makePdf(textPages('D', 2)));
  writeFileSync(at('anim.gif'), 'GIF89a\x01\x00\x01\x00\x00\x00\x00;', 'latin1');
  desktop = await startDesktop();
  await desktop.restartAt('pdf');
  await desktop.waitFor(`return !!document.querySelector('#pdf-input')`);
  await desktop.invoke('test_preset_dialog', { open: [at('forty-one.pdf')] });
  await clickButton('اختر ملفات PDF أو صور');
  await desktop.waitFor(
    `return document.querySelector('.studio-count')?.textContent.startsWith('41 صفحة')`,
    60_000,
  );
  fresh = await exported();
  expect(fresh.texts).toEqual(order(...range(1, 41)));
});

afterAll(async () => {
  await desktop?.close();
  rmSync(scratch, { recursive: true, force: true });
});

const order = (...numbers: number[]) => numbers.map((n) => `P${n}`);
const range = (from: number, to: number) =>
  Array.from({ length: to - from + 1 }, (_, i) => from + i);
const countLine = () =>
  desktop.execute<string>(`return document.querySelector('.studio-count')?.textContent ?? ''`);

async function clickButton(name: string): Promise<void> {
  const element = await desktop.waitFor<Record<string, string>>(
    `const button = [...document.querySelectorAll('button')].find(
       (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()).startsWith(${JSON.stringify(name)}));
     if (!button || button.disabled) return null;
     button.scrollIntoView({ block: 'center' });
     return button;`,
  );
  await desktop.clickElement(element);
}

/** The tile's toggle, brought into the page and onto the screen. */
async function tile(n: number): Promise<Record<string, string>> {
  return desktop.waitFor<Record<string, string>>(
    `const find = () => document.querySelector('[data-pos="${n - 1}"] .page-tile-toggle');
     let toggle = find();
     if (!toggle) {
       const grid = document.querySelector('.page-grid');
       const pitch = grid.scrollHeight / Math.ceil(41 / 4);
       window.scrollTo(0, window.scrollY + grid.getBoundingClientRect().top + pitch * Math.floor(${n - 1} / 4) - 200);
       return null;
     }
     toggle.scrollIntoView({ block: 'center' });
     return toggle;`,
  );
}

async function exported(): Promise<{ texts: string[]; turns: number[] }> {
  saves += 1;
  const path = at(`out-${saves}.pdf`);
  await desktop.invoke('test_preset_dialog', { save: path });
  await clickButton('احفظ الملف المدموج');
  await desktop.waitFor(
    `return document.querySelector('.studio-result-path')?.textContent === ${JSON.stringify(path)}`,
    60_000,
  );
  const bytes = new Uint8Array(readFileSync(path));
  qpdfCheck(bytes);
  return {
    texts: pageTexts(bytes).map((text) => text.trim()),
    turns: pageInfo(bytes).map((info) => info.rotation),
  };
}

const keys = (...values: string[]) => ({
  type: 'key',
  id: 'keyboard',
  actions: values.flatMap((value) =>
    value.startsWith('down:')
      ? [{ type: 'keyDown', value: value.slice(5) }]
      : value.startsWith('up:')
        ? [{ type: 'keyUp', value: value.slice(3) }]
        : [
            { type: 'keyDown', value },
            { type: 'keyUp', value },
          ],
  ),
});
const CTRL = '\uE009';
const SHIFT = '\uE008';
const ESCAPE = '\uE00C';
const END = '\uE010';
const HOME = '\uE011';
const ARROW_LEFT = '\uE012';
const ARROW_UP = '\uE013';

async function undo(steps: number): Promise<void> {
  for (let n = 0; n < steps; n++) await clickButton('تراجع (Ctrl+Z)');
}

describe('arranging pages in the desktop window', () => {
  it('drags page 41 to the front with one pointer drag, scrolling on its own', async () => {
    // Where the first tile shows once the window is scrolled to its top.
    await desktop.execute(`window.scrollTo(0, 0)`);
    const first = await desktop.waitFor<{ x: number; y: number }>(
      `const tile = document.querySelector('[data-pos="0"]');
       if (!tile || window.scrollY !== 0) return null;
       const box = tile.getBoundingClientRect();
       return { x: Math.round(box.right - 12), y: Math.round(box.top + box.height / 3) };`,
    );
    const last = await tile(41);
    await desktop.performActions([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: last, x: 0, y: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerMove', origin: 'pointer', x: 20, y: -20, duration: 100 },
          { type: 'pointerMove', origin: 'viewport', x: first.x, y: 3, duration: 200 },
          { type: 'pause', duration: 8000 },
          { type: 'pointerMove', origin: 'viewport', x: first.x, y: first.y, duration: 300 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
    expect((await exported()).texts).toEqual(order(41, ...range(1, 40)));
    await undo(1);
  });

  it('selects pages 2 to 5 with Shift+click, turns them, cuts three and pastes them first', async () => {
    await desktop.clickElement(await tile(2));
    const five = await tile(5);
    await desktop.performActions([
      {
        type: 'key',
        id: 'keyboard',
        actions: [
          { type: 'keyDown', value: SHIFT },
          { type: 'pause', duration: 0 },
          { type: 'pause', duration: 0 },
          { type: 'keyUp', value: SHIFT },
        ],
      },
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: five, x: 0, y: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
          { type: 'pause', duration: 0 },
        ],
      },
    ]);
    expect(await countLine()).toBe('41 صفحة من ملف واحد · 4 صفحات محددة');
    await clickButton('تدوير المحددة لليمين');
    expect((await exported()).turns.slice(0, 6)).toEqual([0, 90, 90, 90, 90, 0]);

    await clickButton('إلغاء التحديد');
    for (const n of [10, 11, 12]) await desktop.clickElement(await tile(n));
    await desktop.performActions([keys(`down:${CTRL}`, 'x', `up:${CTRL}`)]);
    await desktop.clickElement(await tile(1));
    await desktop.clickElement(await tile(1)); // focused, and not selected again
    await desktop.performActions([
      keys(`down:${CTRL}`, `down:${SHIFT}`, 'v', `up:${SHIFT}`, `up:${CTRL}`),
    ]);
    expect((await exported()).texts.slice(0, 5)).toEqual(order(10, 11, 12, 1, 2));
    // Paste, cut and the turn.
    await undo(3);
    expect(await exported()).toEqual(fresh);
  });

  it('does the same by keyboard alone', async () => {
    const focusFirst = async () => {
      await tile(1);
      await desktop.execute(`document.querySelector('[data-pos="0"] .page-tile-toggle').focus()`);
    };
    const chord = (...values: string[]) => [
      ...values.slice(0, -1).map((value) => `down:${value}`),
      values.at(-1)!,
      ...values
        .slice(0, -1)
        .reverse()
        .map((value) => `up:${value}`),
    ];
    // End, Space, then ten rows towards the front: page 41 goes first.
    // Escape first: undo brought back the selection of the test before.
    await focusFirst();
    await desktop.performActions([keys(ESCAPE, END)]);
    await desktop.waitFor(
      `return document.activeElement?.getAttribute('aria-label') === 'صفحة 41'`,
    );
    const rowsUp = Array.from({ length: 10 }, () => chord(CTRL, SHIFT, ARROW_UP)).flat();
    await desktop.performActions([keys(' ', ...rowsUp, ESCAPE)]);
    expect((await exported()).texts.slice(0, 3)).toEqual(order(41, 1, 2));
    // Home, the second page, Space, Shift+Left three times (right to left: onwards), Ctrl+].
    await focusFirst();
    const extend = Array.from({ length: 3 }, () => chord(SHIFT, ARROW_LEFT)).flat();
    await desktop.performActions([
      keys(HOME, ARROW_LEFT, ' ', ...extend, ...chord(CTRL, ']'), ESCAPE),
    ]);
    expect((await exported()).turns.slice(0, 6)).toEqual([0, 90, 90, 90, 90, 0]);
    // The turn and the ten moves.
    await focusFirst();
    await desktop.performActions([
      keys(...Array.from({ length: 11 }, () => chord(CTRL, 'z')).flat()),
    ]);
    expect(await exported()).toEqual(fresh);
  });

  it('keeps the pages when going home and back', async () => {
    await clickButton('الرئيسية');
    await desktop.waitFor(`return document.title === 'نيرفا للكمبيوتر'`);
    await clickButton('استوديو PDF');
    await desktop.waitFor(`return document.querySelectorAll('.page-tile').length > 0`);
    expect(await countLine()).toMatch(/^41 صفحة من ملف واحد/);
  });
});

describe('never losing work in the desktop window', () => {
  it('asks before closing with unsaved work, and "إلغاء" keeps the window', async () => {
    await clickButton('تحديد الكل');
    await clickButton('تدوير المحددة لليمين');
    await desktop.invoke('test_preset_dialog', { message: 'إلغاء' });
    const windows = execFileSync(
      'xdotool',
      ['search', '--onlyvisible', '--name', '^نيرفا للكمبيوتر$'],
      { encoding: 'utf8' },
    )
      .trim()
      .split('\n');
    for (const window of windows) execFileSync(testTool, ['close', window]);
    await sleep(1500);
    expect(desktop.log()).toContain(`asked "${CLOSE_QUESTION}", answered "إلغاء"`);
    expect(await countLine()).toMatch(/^41 صفحة/);
  });

  it('adds files dragged in from another application, refusing the GIF', async () => {
    const source = spawn(testTool, ['drag', at('two.pdf'), at('anim.gif')], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    await new Promise<void>((resolve, reject) => {
      source.stdout.on('data', (data: Buffer) => data.toString().includes('ready') && resolve());
      source.once('exit', () => reject(new Error('the drag source ended early')));
    });
    const rect = await desktop.windowRect();
    const target = [String(rect.x + rect.width / 2), String(rect.y + rect.height / 2)];
    execFileSync('xdotool', ['mousemove', '80', '80', 'mousedown', '1']);
    for (let step = 1; step <= 10; step++) {
      execFileSync('xdotool', [
        'mousemove',
        String(80 + ((Number(target[0]) - 80) * step) / 10),
        String(80 + ((Number(target[1]) - 80) * step) / 10),
      ]);
      await sleep(60);
    }
    await sleep(300);
    const zone = await desktop.execute<string>(
      `return document.querySelector('.studio-drop-zone')?.textContent ?? ''`,
    );
    execFileSync('xdotool', ['mouseup', '1']);
    expect(zone).toBe('أفلت الملفات هنا');
    await desktop.waitFor(
      `return document.querySelector('.studio-count')?.textContent.startsWith('43 صفحة من ملفين')`,
      30_000,
    );
    expect(
      await desktop.execute<string>(
        `return document.querySelector('[role="alert"]')?.textContent ?? ''`,
      ),
    ).toBe('الملف anim.gif ليس PDF ولا صورة JPG/PNG.');
    source.kill();
  });
});
