// Arranging pages like a desktop tool, in Chromium: a pointer drag with the grid scrolling,
// Shift+click ranges, cut and paste, undo back to the start, the same by keyboard alone; the
// document kept across a visit home, files dropped on the window, and the leave warning.
import { AxeBuilder } from '@axe-core/playwright';
import { mkdirSync, readFileSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf, textPages } from '../pdf-tools/fixtures';
import { pageInfo, pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import { pageFixture, SCREENSHOTS } from './pageFixture';

const site = pageFixture();
let page: Page;
let pdf41: Uint8Array;
/** Page texts and turns of an export straight after the intake. */
let fresh: { texts: string[]; turns: number[] };

const grid = () => page.getByRole('list', { name: 'صفحات المستند' });
const tile = (n: number) => page.getByRole('button', { name: `صفحة ${n}`, exact: true });
const countLine = () => page.locator('.studio-count');
const merge = () => page.getByRole('button', { name: /^نزّل الملف المدموج/ });
const undoButton = () => page.getByRole('button', { name: 'تراجع (Ctrl+Z)' });

async function intake(): Promise<void> {
  await page.locator('#pdf-input').setInputFiles({
    name: 'forty-one.pdf',
    mimeType: 'application/pdf',
    buffer: Buffer.from(pdf41),
  });
  await page.waitForFunction(
    () => document.querySelector('.studio-count')?.textContent?.startsWith('41 صفحة'),
    undefined,
    { timeout: 60_000 },
  );
}

/** Downloads the merged document and reads back each page's text and turn. */
async function exported(): Promise<{ texts: string[]; turns: number[] }> {
  const [saved] = await Promise.all([page.waitForEvent('download'), merge().click()]);
  const bytes = new Uint8Array(readFileSync(await saved.path()));
  expect(qpdfCheck(bytes)).toContain('No syntax or stream encoding errors');
  return {
    texts: pageTexts(bytes).map((text) => text.trim()),
    turns: pageInfo(bytes).map((info) => info.rotation),
  };
}

const order = (...numbers: number[]) => numbers.map((n) => `P${n}`);
const range = (from: number, to: number) =>
  Array.from({ length: to - from + 1 }, (_, i) => from + i);

/** Takes back the last `steps` changes with the undo button. */
async function undo(steps: number): Promise<void> {
  for (let n = 0; n < steps; n++) await undoButton().click();
}

/** Shows tile n on screen (the grid keeps only rows near the screen in the page). */
async function reveal(n: number): Promise<Locator> {
  if ((await tile(n).count()) === 0) {
    await page.evaluate(() => {
      const top = document.querySelector('.page-grid')!.getBoundingClientRect().top;
      window.scrollBy(0, top - 200);
    });
    await page.waitForTimeout(50);
  }
  for (let tries = 0; tries < 60 && (await tile(n).count()) === 0; tries++) {
    await page.mouse.wheel(0, 400);
    await page.waitForTimeout(30);
  }
  await tile(n).scrollIntoViewIfNeeded();
  return tile(n);
}

async function axeViolations(): Promise<string[]> {
  const results = await new AxeBuilder({ page })
    .options({ rules: { 'target-size': { enabled: true } } })
    .analyze();
  return results.violations.map(
    (v) =>
      `${v.id}: ${v.nodes.map((node) => `${JSON.stringify(node.target)} ${node.failureSummary ?? ''}`).join(' ')}`,
  );
}

beforeAll(async () => {
  pdf41 = await makePdf(textPages('P', 41));
  page = await site.newPage();
  await page.goto(`${site.origin}/#pdf`);
  await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
  await intake();
  fresh = await exported();
  expect(fresh.texts).toEqual(order(...range(1, 41)));
});

describe('arranging pages with the pointer', () => {
  it('drags page 41 to the front in one drag, the grid scrolling up on its own', async () => {
    const last = await reveal(41);
    const box = (await last.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 20, box.y + box.height / 2 - 20, { steps: 4 });
    expect(await page.locator('.page-drag-badge').textContent()).toBe('صفحة واحدة');
    // Held near the top edge, the page scrolls until the first tile shows.
    for (let tries = 0; tries < 200 && (await tile(1).count()) === 0; tries++) {
      await page.mouse.move(box.x + box.width / 2, 4);
      await page.waitForTimeout(20);
    }
    await page.mouse.move(box.x + box.width / 2, 4);
    await page.waitForFunction(
      () => window.scrollY === 0 || document.querySelector('[data-pos="0"]'),
    );
    await tile(1).scrollIntoViewIfNeeded();
    const first = (await (await reveal(1)).boundingBox())!;
    // The first tile's right half is the gap before it, right to left.
    await page.mouse.move(first.x + first.width - 10, first.y + first.height / 2, { steps: 5 });
    expect(await page.locator('.page-tile-drop-before').count()).toBe(1);
    expect(await axeViolations()).toEqual([]);
    await page.mouse.up();
    expect((await exported()).texts).toEqual(order(41, ...range(1, 40)));
    // One drop, one step back.
    await page.keyboard.press('Control+z');
    expect((await exported()).texts).toEqual(fresh.texts);
  });

  it('cancels a drag with Escape, leaving the pages where they were', async () => {
    const box = (await (await reveal(2)).boundingBox())!;
    await page.mouse.move(box.x + 40, box.y + 40);
    await page.mouse.down();
    await page.mouse.move(box.x - 200, box.y + 40, { steps: 5 });
    await page.keyboard.press('Escape');
    await page.mouse.up();
    expect(await page.locator('.page-drag-badge').count()).toBe(0);
    expect(await (await reveal(2)).getAttribute('aria-pressed')).toBe('false');
    // No new step was taken: the undone drag can still be redone.
    expect(await page.getByRole('button', { name: 'إعادة (Ctrl+Shift+Z)' }).isEnabled()).toBe(true);
  });

  it('selects pages 2 to 5 with Shift+click and turns them once', async () => {
    await (await reveal(2)).click();
    await (await reveal(5)).click({ modifiers: ['Shift'] });
    expect(await countLine().textContent()).toBe('41 صفحة من ملف واحد · 4 صفحات محددة');
    await page.getByRole('button', { name: 'تدوير المحددة لليمين' }).click();
    const turned = await exported();
    expect(turned.turns.slice(0, 7)).toEqual([0, 90, 90, 90, 90, 0, 0]);
  });

  it('cuts three pages and pastes them before page 1, then undoes everything', async () => {
    await page.getByRole('button', { name: 'إلغاء التحديد' }).click();
    await (await reveal(10)).click();
    await (await reveal(12)).click({ modifiers: ['Shift'] });
    await page.keyboard.press('Control+x');
    expect(await page.locator('.studio-undo-offer').textContent()).toBe('حُذفت 3 صفحات.تراجع');
    await (await reveal(1)).focus();
    await page.keyboard.press('Control+Shift+V');
    const pasted = await exported();
    expect(pasted.texts.slice(0, 5)).toEqual(order(10, 11, 12, 1, 2));
    expect(pasted.texts).toHaveLength(41);
    // Paste, cut and the turn of the test before.
    await undo(3);
    const back = await exported();
    expect(back).toEqual(fresh);
  });

  it('has no accessibility violations with a selection and in the large view, light and dark', async () => {
    await (await reveal(3)).click();
    for (const colorScheme of ['light', 'dark'] as const) {
      await page.emulateMedia({ colorScheme });
      mkdirSync(SCREENSHOTS, { recursive: true });
      await page.screenshot({ path: `${SCREENSHOTS}/page-arrange-${colorScheme}.png` });
      expect(await axeViolations()).toEqual([]);
      await (await reveal(3)).dblclick();
      await page.getByRole('dialog', { name: 'صفحة 3 من 41' }).waitFor();
      await page.screenshot({ path: `${SCREENSHOTS}/page-arrange-view-${colorScheme}.png` });
      expect(await axeViolations()).toEqual([]);
      await page.keyboard.press('ArrowLeft');
      await page.getByRole('dialog', { name: 'صفحة 4 من 41' }).waitFor();
      await page.keyboard.press('Escape');
      expect(await page.getByRole('dialog').count()).toBe(0);
    }
    await page.emulateMedia({ colorScheme: 'light' });
    await (await reveal(3)).focus();
    await page.keyboard.press('Escape');
  });
});

describe('arranging pages by keyboard alone', () => {
  it('moves, selects, turns, cuts, pastes and undoes with keys only', async () => {
    await (await reveal(1)).focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('End');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')))
      .toBe('صفحة 41');
    await page.keyboard.press('Space');
    // Ten rows up: page 41 goes to the front.
    for (let n = 0; n < 10; n++) await page.keyboard.press('Control+Shift+ArrowUp');
    await page.keyboard.press('Escape');
    expect((await exported()).texts.slice(0, 3)).toEqual(order(41, 1, 2));

    // Pages 2 to 5: focus the second, select it, extend three to the left.
    await (await reveal(2)).focus();
    await page.keyboard.press('Space');
    for (let n = 0; n < 3; n++) await page.keyboard.press('Shift+ArrowLeft');
    expect(await countLine().textContent()).toBe('41 صفحة من ملف واحد · 4 صفحات محددة');
    await page.keyboard.press('Control+]');
    expect((await exported()).turns.slice(0, 6)).toEqual([0, 90, 90, 90, 90, 0]);

    // Escape in the grid clears the selection (the merge button had the focus).
    await (await reveal(10)).focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('Space');
    await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Shift+ArrowLeft');
    await page.keyboard.press('Control+x');
    await (await reveal(1)).focus();
    await page.keyboard.press('Control+Shift+V');
    const pasted = await exported();
    expect(pasted.texts.slice(0, 4)).toEqual(order(9, 10, 11, 41));
    // Delete takes the selection; Ctrl+Y and Ctrl+Z go forward and back.
    await (await reveal(1)).focus();
    await page.keyboard.press('Delete');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+y');
    expect(await page.getByRole('listitem').count()).toBeGreaterThan(0);
    expect(await countLine().textContent()).toMatch(/^38 صفحة/);
    // Delete, paste, cut, the turn and ten moves.
    for (let n = 0; n < 14; n++) await page.keyboard.press('Control+z');
    expect(await exported()).toEqual(fresh);
  });

  it('changes the thumbnail size with Ctrl+plus and Ctrl+minus', async () => {
    const perRow = () =>
      grid().evaluate((list) => getComputedStyle(list).gridTemplateColumns.split(' ').length);
    await (await reveal(1)).focus();
    expect(await perRow()).toBe(4);
    await page.keyboard.press('Control+Equal');
    expect(await perRow()).toBe(3);
    await page.keyboard.press('Control+Minus');
    await page.keyboard.press('Control+Minus');
    expect(await perRow()).toBe(6);
    await page.keyboard.press('Control+Equal');
    expect(await perRow()).toBe(4);
  });
});

describe('never losing work', () => {
  it('keeps the arranged pages when going home and back', async () => {
    const clear = page.getByRole('button', { name: 'إلغاء التحديد' });
    if (await clear.isEnabled()) await clear.click();
    await (await reveal(1)).click();
    await page.getByRole('button', { name: 'انقل إلى النهاية' }).click();
    await page.getByRole('button', { name: 'الرئيسية' }).click();
    await page.getByRole('heading', { level: 1, name: 'نيرفا للكمبيوتر' }).waitFor();
    await page.getByRole('button', { name: /استوديو PDF/ }).click();
    await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
    expect(await countLine().textContent()).toMatch(/^41 صفحة/);
    expect((await exported()).texts.at(-1)).toBe('P1');
    // Undo still reaches back past the visit.
    await page.keyboard.press('Control+z');
    expect((await exported()).texts).toEqual(fresh.texts);
  });

  it('adds dropped files like chosen ones, showing the drop zone while they are over it', async () => {
    const bytes = [...(await makePdf(textPages('D', 2)))];
    const zone = await page.evaluate((pdf) => {
      const transfer = new DataTransfer();
      transfer.items.add(
        new File([new Uint8Array(pdf)], 'dropped.pdf', { type: 'application/pdf' }),
      );
      transfer.items.add(new File(['GIF89a'], 'anim.gif', { type: 'image/gif' }));
      const target = document.querySelector('.page-grid')!;
      target.dispatchEvent(new DragEvent('dragenter', { bubbles: true, dataTransfer: transfer }));
      target.dispatchEvent(new DragEvent('dragover', { bubbles: true, dataTransfer: transfer }));
      // The zone shows once React has drawn it; then the files are dropped.
      return new Promise<string>((resolve) => {
        const started = performance.now();
        const check = () => {
          const text = document.querySelector('.studio-drop-zone')?.textContent ?? '';
          if (text === '' && performance.now() - started < 5000) {
            setTimeout(check, 50);
            return;
          }
          target.dispatchEvent(new DragEvent('drop', { bubbles: true, dataTransfer: transfer }));
          resolve(text);
        };
        check();
      });
    }, bytes);
    expect(zone).toBe('أفلت الملفات هنا');
    await expect
      .poll(() => countLine().textContent(), { timeout: 30_000 })
      .toMatch(/^43 صفحة من ملفين/);
    expect(await page.getByRole('alert').textContent()).toBe(
      'الملف anim.gif ليس PDF ولا صورة JPG/PNG.',
    );
    expect(await page.locator('.studio-drop-zone').count()).toBe(0);
  });

  it('asks before leaving the page with unsaved work', async () => {
    const asked = new Promise<string>((resolve) =>
      page.once('dialog', (dialog) => {
        resolve(dialog.type());
        void dialog.dismiss();
      }),
    );
    await page.close({ runBeforeUnload: true });
    expect(await asked).toBe('beforeunload');
  });
});
