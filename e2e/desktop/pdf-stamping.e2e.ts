// Signing and stamping pages in the real desktop window, with real pointer strokes, down to the
// file saved through the native dialog.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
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
import { startDesktop, type Desktop } from './harness';
import { markCountOf } from '../pdf-tools/markCount';

let desktop: Desktop;

beforeAll(async () => {
  desktop = await startDesktop();
  await desktop.restartAt('pdf');
  const source = join(desktop.home, 'stamping.pdf');
  writeFileSync(source, await stampingDocument());
  await desktop.invoke('test_preset_dialog', { open: [source] });
  await clickButton('اختر ملفات PDF أو صور', 'document');
  await desktop.waitFor(
    `return document.querySelectorAll('[aria-label="صفحات المستند"] > li').length === 3`,
    60_000,
  );
});

afterAll(async () => {
  await desktop?.close();
});

/** Page-side lookup of the stamping card. */
const CARD = `[...document.querySelectorAll('.tool-card')].find((c) => c.querySelector('.signature-pad'))`;

/** A button by its accessible name or text, inside the card or the whole document. */
function buttonScript(name: string, scope: 'card' | 'document'): string {
  return `const root = ${scope === 'card' ? CARD : 'document'};
    return [...root.querySelectorAll('button')].find(
      (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(name)}) ?? null;`;
}

/** Tiles far from the view are not laid out, so they come into view before a real click. */
async function scrollAndClick(element: Record<string, string>): Promise<void> {
  await desktop.execute(`arguments[0].scrollIntoView({ block: 'center' })`, element);
  await desktop.clickElement(element);
}

async function clickButton(name: string, scope: 'card' | 'document' = 'card'): Promise<void> {
  const element = await desktop.waitFor<Record<string, string>>(buttonScript(name, scope));
  await scrollAndClick(element);
}

const isDisabled = (name: string) =>
  desktop.execute<boolean>(`return (() => { ${buttonScript(name, 'card')} })().disabled`);

const cardText = () => desktop.execute<string>(`return ${CARD}.innerText`);

async function overlayCount(n: number): Promise<number> {
  const text = await desktop.execute<string>(
    `return document.querySelectorAll('[aria-label="صفحات المستند"] > li')[${n - 1}].textContent`,
  );
  return markCountOf(text);
}

async function waitForCount(n: number, count: number): Promise<void> {
  for (let i = 0; i < 100 && (await overlayCount(n)) !== count; i++)
    await new Promise((r) => setTimeout(r, 150));
  expect(await overlayCount(n)).toBe(count);
}

/** Real pointer strokes on the pad: a wide zigzag, then a tap. */
async function sign(): Promise<void> {
  const pad = await desktop.execute<Record<string, string>>(
    `return ${CARD}.querySelector('canvas[aria-label="لوحة التوقيع"]')`,
  );
  await desktop.execute(`arguments[0].scrollIntoView({ block: 'center' })`, pad);
  const move = (x: number, y: number, duration = 40) => ({
    type: 'pointerMove',
    origin: pad,
    x,
    y,
    duration,
  });
  const actions = [move(-180, 10, 0), { type: 'pointerDown', button: 0 }];
  for (let i = 1; i <= 8; i++) actions.push(move(-180 + i * 40, i % 2 ? -30 : 30));
  actions.push({ type: 'pointerUp', button: 0 }, move(200, 40), { type: 'pointerDown', button: 0 });
  actions.push({ type: 'pointerUp', button: 0 });
  await desktop.performActions([
    { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions },
  ]);
}

/** The width slider set by keys: Home, then one ArrowUp per step. */
async function setWidth(widthPct: number): Promise<void> {
  await desktop.execute(`${CARD}.querySelector('input[type=range]').focus()`);
  const keys: { type: string; value: string }[] = [];
  const press = (value: string) => keys.push({ type: 'keyDown', value }, { type: 'keyUp', value });
  press('\uE011');
  for (let value = 8; value < widthPct; value++) press('\uE013');
  await desktop.performActions([{ type: 'key', id: 'keyboard', actions: keys }]);
  expect(await desktop.execute(`return ${CARD}.querySelector('input[type=range]').value`)).toBe(
    String(widthPct),
  );
}

async function place(mark: PlacedMark): Promise<void> {
  expect(await cardText()).toContain(`تُضاف إلى الصفحة ${mark.page} (`);
  await clickButton(ANCHOR_LABEL[mark.anchor]);
  await setWidth(mark.widthPct);
  const before = await overlayCount(mark.page);
  if (mark.kind === 'text') {
    await desktop.execute(
      `const input = ${CARD}.querySelector('input[type=text]');
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
      mark.text,
    );
    await clickButton('ضع الختم');
  } else {
    await clickButton('ضع التوقيع');
  }
  await waitForCount(mark.page, before + 1);
}

const referenceStamp = (text: string, direction: 'rtl' | 'ltr') =>
  desktop.executeAsync<ReferenceImage>(REFERENCE_STAMP_SCRIPT, text, direction);

describe('stamping in the desktop window', () => {
  it('signs, stamps Arabic and Latin text on turned pages, numbers them and saves', async () => {
    expect(await isDisabled('ضع التوقيع')).toBe(true);
    await sign();
    await desktop.waitFor(
      `return ${CARD}.innerText.includes('تم حفظ التوقيع مؤقتًا في هذه الصفحة')`,
    );
    await place(PLACED[0]!);
    await clickButton('مسح');
    expect(await isDisabled('ضع التوقيع')).toBe(true);
    expect(await overlayCount(1)).toBe(1);

    await clickButton('صفحة 2', 'document');
    await place(PLACED[1]!);
    await place(PLACED[2]!);
    await clickButton('صفحة 2', 'document');
    const rotate = await desktop.execute<Record<string, string>>(
      `return document.querySelectorAll('[aria-label="صفحات المستند"] > li')[2].querySelector('button[aria-label="تدوير"]')`,
    );
    await scrollAndClick(rotate);
    await clickButton('صفحة 3', 'document');
    await place(PLACED[3]!);
    await clickButton('صفحة 3', 'document');

    const checkbox = await desktop.execute<Record<string, string>>(
      `return [...document.querySelectorAll('label')].find((l) => l.textContent.includes('أضف أرقام الصفحات')).querySelector('input')`,
    );
    await scrollAndClick(checkbox);
    const saved = join(desktop.home, 'stamped.pdf');
    await desktop.invoke('test_preset_dialog', { save: saved });
    await clickButton('احفظ الملف المدموج (3 صفحات)', 'document');
    await desktop.waitFor(
      `return document.body.innerText.includes(${JSON.stringify(saved)})`,
      60_000,
    );
    expect(existsSync(saved)).toBe(true);
    const pdf = new Uint8Array(readFileSync(saved));

    checkStampedDocument(pdf);
    await checkStampWriting(pdf, referenceStamp);
  });
});
