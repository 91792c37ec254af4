// Every screen in the real desktop web view, light and dark: axe-core (with target-size)
// injected through WebDriver, and text contrast read from the window's own screenshots.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { ContrastTally, TEXT_BOXES_SCRIPT, type TextBox } from '../a11y/renderedContrast';
import { makePng } from '../pdf-tools/fixtures';
import { startDesktop, type Desktop } from './harness';
import { windowPixels } from './windowImage';

// Pixels come from the X server: WebDriver's screenshot of this web view came back blank or
// not at all under Xvfb.
function mainWindowId(): string {
  const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^نيرفا للكمبيوتر$'], {
    encoding: 'utf8',
  })
    .trim()
    .split('\n');
  return ids[ids.length - 1]!;
}

const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

let desktop: Desktop | undefined;

afterAll(async () => {
  await desktop?.close();
});

async function axeViolations(d: Desktop): Promise<string[]> {
  const loaded = await d.execute<boolean>(`return typeof window.axe === 'object'`);
  if (!loaded) await d.execute(`${AXE_SOURCE}\n;return typeof window.axe;`);
  return d.executeAsync<string[]>(`
    const results = await window.axe.run(document, { rules: { 'target-size': { enabled: true } } });
    return results.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));`);
}

async function lowContrastTexts(d: Desktop): Promise<string[]> {
  const tally = new ContrastTally();
  const height = await d.execute<number>(`return document.documentElement.scrollHeight`);
  for (let top = 0; top < height; top += 500) {
    await d.executeAsync(
      `window.scrollTo(0, ${top}); await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));`,
    );
    const boxes = await d.execute<TextBox[]>(TEXT_BOXES_SCRIPT);
    const image = windowPixels(mainWindowId());
    tally.add(image, boxes);
  }
  await d.execute(`window.scrollTo(0, 0)`);
  return tally.report();
}

async function clickText(d: Desktop, label: string, within = 'body'): Promise<void> {
  const element = await d.waitFor<Record<string, string>>(
    `return [...document.querySelectorAll(${JSON.stringify(`${within} button`)})]
       .find((b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(label)} && !b.disabled) || null`,
  );
  await d.clickElement(element);
}

const screens: [string, (d: Desktop) => Promise<void>][] = [
  ['home', async (d) => d.restartAt('')],
  [
    'studio with pages and the stamping card',
    async (d) => {
      const picture = join(d.home, 'page.png');
      writeFileSync(picture, makePng(60, 80));
      await d.restartAt('pdf');
      await d.invoke('test_preset_dialog', { open: [picture, picture] });
      await clickText(d, 'اختر ملفات PDF أو صور');
      await d.waitFor(`return document.querySelectorAll('.page-tile').length === 2`, 30_000);
      await clickText(d, 'صفحة 2');
    },
  ],
  [
    'CV with the example',
    async (d) => {
      await d.restartAt('cv');
      await d.execute(`localStorage.clear()`);
      await d.restartAt('cv');
      await clickText(d, 'املأ بمثال توضيحي');
    },
  ],
  [
    'panel with a consent',
    async (d) => {
      await d.restartAt('');
      await d.clickElement(
        await d.waitFor<Record<string, string>>(`return document.querySelector('.qurmo-launch')`),
      );
      await d.waitFor(`const f = document.getElementById('qurmo-input'); return f && !f.disabled`);
      await d.execute(
        `const field = document.getElementById('qurmo-input');
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, arguments[0]);
         field.dispatchEvent(new Event('input', { bubbles: true }));`,
        'ذكرني بعد 5 دقائق بالاجتماع',
      );
      await clickText(d, 'إرسال');
      await d.waitFor(`return !!document.querySelector('.qurmo-consent')`, 30_000);
    },
  ],
];

describe.each([
  ['light', {}],
  ['dark', { GTK_THEME: 'Adwaita:dark' }],
] as const)('the desktop web view, %s', (scheme, env) => {
  it(`follows the ${scheme} appearance`, async () => {
    await desktop?.close();
    desktop = await startDesktop({ env });
    expect(await desktop.execute(`return matchMedia('(prefers-color-scheme: dark)').matches`)).toBe(
      scheme === 'dark',
    );
  });

  it.each(screens)('%s: no axe violations, every text readable', async (_name, open) => {
    const d = desktop!;
    await open(d);
    await d.executeAsync(`await document.fonts.ready;`);
    expect(await axeViolations(d)).toEqual([]);
    expect(await lowContrastTexts(d)).toEqual([]);
  });
});
