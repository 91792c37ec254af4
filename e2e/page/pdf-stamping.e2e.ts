// Signing and stamping pages in the studio as a plain web page in Chromium, down to the saved file.
import { AxeBuilder } from '@axe-core/playwright';
import { readFileSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  ANCHOR_LABEL,
  checkStampedDocument,
  checkStampWriting,
  PLACED,
  REFERENCE_STAMP_SCRIPT,
  stampingDocument,
  type PlacedMark,
  type ReferenceImage,
} from '../pdf-tools/stampingScenario';
import { pageFixture } from './pageFixture';
import { markCountOf } from '../pdf-tools/markCount';

const FIRST_HINT = 'وقّع بإصبعك أو بالفأرة داخل المربع';
const SAVED_HINT = 'تم حفظ التوقيع مؤقتًا في هذه الصفحة';

const site = pageFixture();
let page: Page;

beforeAll(async () => {
  page = await site.newPage();
  await page.goto(`${site.origin}/#pdf`);
  await page.locator('#pdf-input').setInputFiles({
    name: 'stamping.pdf',
    mimeType: 'application/pdf',
    buffer: Buffer.from(await stampingDocument()),
  });
  await tiles().nth(2).waitFor({ timeout: 60_000 });
});

const tiles = () => page.getByRole('list', { name: 'صفحات المستند' }).getByRole('listitem');
const card = () =>
  page.locator('.tool-card', { has: page.getByRole('heading', { name: 'التوقيع والختم' }) });
const cardButton = (name: string) => card().getByRole('button', { name, exact: true });
const pad = () => card().getByRole('img', { name: 'لوحة التوقيع' });
const pageTile = (n: number) => page.getByRole('button', { name: `صفحة ${n}`, exact: true });

/** A few real pointer strokes across the pad: a wide zigzag and a tap. */
async function sign(): Promise<void> {
  const box = (await pad().boundingBox())!;
  await page.mouse.move(box.x + 60, box.y + 90);
  await page.mouse.down();
  for (let i = 1; i <= 8; i++)
    await page.mouse.move(box.x + 60 + i * 40, box.y + (i % 2 ? 50 : 110), { steps: 4 });
  await page.mouse.up();
  await page.mouse.click(box.x + 420, box.y + 120);
}

/** Sets the width slider by keyboard alone. */
async function setWidth(widthPct: number): Promise<void> {
  const slider = card().getByRole('slider', { name: 'العرض من الصفحة' });
  await slider.focus();
  await page.keyboard.press('Home');
  for (let value = 8; value < widthPct; value++) await page.keyboard.press('ArrowUp');
  await expect.poll(() => slider.inputValue()).toBe(String(widthPct));
  await card().getByText(`${widthPct}%`).waitFor();
}

async function press(button: Locator): Promise<void> {
  await button.focus();
  await page.keyboard.press('Enter');
}

async function place(mark: PlacedMark): Promise<void> {
  await card()
    .getByText(`تُضاف إلى الصفحة ${mark.page} (أول صفحة محددة، أو الأولى إن لم تحدد).`)
    .waitFor();
  const anchor = card().getByRole('group', { name: 'مكان الإضافة' }).getByRole('button', {
    name: ANCHOR_LABEL[mark.anchor],
    exact: true,
  });
  await press(anchor);
  expect(await anchor.getAttribute('aria-pressed')).toBe('true');
  await setWidth(mark.widthPct);
  const before = await overlayCount(mark.page);
  if (mark.kind === 'text') {
    await card().getByRole('textbox').fill(mark.text!);
    await press(cardButton('ضع الختم'));
  } else {
    await press(cardButton('ضع التوقيع'));
  }
  await expect.poll(() => overlayCount(mark.page)).toBe(before + 1);
}

async function overlayCount(n: number): Promise<number> {
  const text = await tiles()
    .nth(n - 1)
    .innerText();
  return markCountOf(text);
}

async function referenceStamp(text: string, direction: 'rtl' | 'ltr'): Promise<ReferenceImage> {
  return page.evaluate(
    `(async function () { ${REFERENCE_STAMP_SCRIPT} })(${JSON.stringify(text)}, ${JSON.stringify(direction)})`,
  );
}

describe('stamping in the browser', () => {
  it('reaches every control of the card by keyboard and passes the target-size check', async () => {
    const controls = await card()
      .locator('button, input')
      .evaluateAll((nodes) =>
        nodes.map((node) => ({
          name: node.getAttribute('aria-label') ?? node.textContent?.trim() ?? '',
          tabIndex: (node as HTMLElement).tabIndex,
        })),
      );
    expect(controls.every((c) => c.tabIndex >= 0)).toBe(true);
    const results = await new AxeBuilder({ page })
      .include('.tool-card:has(.signature-pad)')
      .withRules(['target-size', 'button-name', 'label', 'aria-allowed-attr', 'color-contrast'])
      .analyze();
    expect(
      results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`),
    ).toEqual([]);
  });

  it('removes the marks of the target page and keeps the pad apart from placed marks', async () => {
    await card().getByText(FIRST_HINT).waitFor();
    expect(await cardButton('ضع التوقيع').isDisabled()).toBe(true);
    expect(await cardButton('ضع الختم').isDisabled()).toBe(true);
    await card().getByRole('textbox').fill('   ');
    expect(await cardButton('ضع الختم').isDisabled()).toBe(true);
    await card().getByRole('textbox').fill('X');
    await press(cardButton('ضع الختم'));
    await press(cardButton('ضع الختم'));
    await expect.poll(() => overlayCount(1)).toBe(2);
    await press(cardButton('إزالة إضافات هذه الصفحة'));
    await expect.poll(() => overlayCount(1)).toBe(0);
    expect(await cardButton('إزالة إضافات هذه الصفحة').count()).toBe(0);
  });

  it('signs, stamps Arabic and Latin text on turned pages, numbers them and saves', async () => {
    await sign();
    await card().getByText(SAVED_HINT).waitFor();
    await place(PLACED[0]!);
    // Wiping the pad leaves the placed signature where it is.
    await press(cardButton('مسح'));
    await card().getByText(FIRST_HINT).waitFor();
    expect(await cardButton('ضع التوقيع').isDisabled()).toBe(true);
    expect(await overlayCount(1)).toBe(1);

    await pageTile(2).click();
    await place(PLACED[1]!);
    await place(PLACED[2]!);
    await pageTile(2).click();

    await tiles().nth(2).getByRole('button', { name: 'تدوير' }).click();
    // Space selects from the keyboard (Enter opens the large view).
    await pageTile(3).focus();
    await page.keyboard.press('Space');
    await place(PLACED[3]!);
    await pageTile(3).click();
    await card().getByText('تُضاف إلى الصفحة 1 ').waitFor();

    await page.getByRole('checkbox', { name: 'أضف أرقام الصفحات أسفل كل صفحة' }).check();
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 60_000 }),
      page.getByRole('button', { name: 'نزّل الملف المدموج (3 صفحات)' }).click(),
    ]);
    const pdf = new Uint8Array(readFileSync(await download.path()));

    checkStampedDocument(pdf);
    await checkStampWriting(pdf, referenceStamp);
  });
});
