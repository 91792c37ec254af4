// The assistant panel as a plain web page in Chromium: keyboard, consent, the
// page-storage record (damaged, reminders), downloads and accessibility.
import { AxeBuilder } from '@axe-core/playwright';
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../../testing/httpServer';
import { ASSISTANT_DATA_STORAGE_KEY } from '../../ui/assistant/data/assistantData';
import { storeKeys } from '../../ui/assistant/runtime/store';
import { ollamaLike } from '../modelServers';
import { launchChromium } from './chromium';
import { pageFixture } from './pageFixture';

const RECORD_KEY = ASSISTANT_DATA_STORAGE_KEY;
const PREFIX = 'تعذر التنفيذ أو الاتصال. الأدوات المحلية تعمل. ';

const site = pageFixture();
let page: Page;

beforeAll(async () => {
  page = await site.newPage();
});

const panel = () => page.getByRole('dialog', { name: 'قرمو' });
const consent = () => page.getByRole('alertdialog', { name: 'تأكيد الإجراء' });
const field = () => page.locator('#qurmo-input');
const status = () => panel().getByRole('status');
const entries = () => panel().locator('.qurmo-entry');
const storedRecord = () => page.evaluate((key) => localStorage.getItem(key), RECORD_KEY);

/** A fresh start of the page with the given stored record (null: none). */
async function restartWith(record: string | null, keepStorage = false): Promise<void> {
  await page.goto(`${site.origin}/`);
  if (!keepStorage) {
    await page.evaluate(
      ({ key, text }) => {
        localStorage.clear();
        if (text !== null) localStorage.setItem(key, text);
      },
      { key: RECORD_KEY, text: record },
    );
  }
  await page.reload();
  await page.locator('.qurmo-launch').waitFor();
}

async function openPanel(): Promise<void> {
  await page.keyboard.press('Control+k');
  await panel().waitFor();
  await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('qurmo-input');
}

async function ask(text: string): Promise<void> {
  await expect.poll(() => field().isEnabled()).toBe(true);
  await field().fill(text);
  await page.keyboard.press('Enter');
}

const focusedInside = (selector: string) =>
  page.evaluate((s) => !!document.activeElement?.closest(s), selector);

describe('by keyboard alone', () => {
  it('opens with Ctrl+K, answers a request, keeps focus inside, and closes', async () => {
    await restartWith(null);
    await openPanel();
    await ask('احسب 25 * 4');
    await entries().first().getByText('100', { exact: false }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('qurmo-input');

    // Far more presses than the panel has controls, both ways: never outside.
    for (const key of ['Tab', 'Shift+Tab']) {
      for (let i = 0; i < 40; i++) {
        await page.keyboard.press(key);
        expect(await focusedInside('.qurmo-panel')).toBe(true);
      }
    }

    await page.keyboard.press('Escape');
    await panel().waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('qurmo-launch');
  });

  it('confirms a change by keyboard; Ctrl+K and Tab stay with a pending question', async () => {
    await restartWith(null);
    await openPanel();
    await ask('ذكرني بعد 10 دقائق بالاجتماع');
    await consent().waitFor();
    expect(await consent().getByRole('checkbox').count()).toBe(0);
    expect(await consent().locator('#qurmo-consent-question').textContent()).toMatch(
      /^إضافة تذكير: "بعد 10 دقائق بالاجتماع" — بعد 10 دقائق، (غدًا، )?الساعة \d\d:\d\d$/,
    );
    expect(await consent().locator('.qurmo-consent-detail').textContent()).toBe(
      '{"tool":"add_reminder","args":{"text":"بعد 10 دقائق بالاجتماع","when":"بعد 10 دقائق"}}',
    );
    // "إلغاء" has the focus first.
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('إلغاء');

    await page.keyboard.press('Control+k');
    await page.keyboard.press('Control+K');
    expect(await panel().isVisible()).toBe(true);
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press(i % 2 ? 'Shift+Tab' : 'Tab');
      expect(await focusedInside('.qurmo-consent')).toBe(true);
    }
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('تأكيد');
    await page.keyboard.press('Enter');
    await consent().waitFor({ state: 'detached' });
    await entries().getByText('حُفظ محليًا على جهازك').waitFor();
    expect(JSON.parse((await storedRecord()) ?? '{}').values[storeKeys.reminders]).toContain(
      'بالاجتماع',
    );

    // Declined with Escape: the panel stays open, nothing more is stored.
    const before = await storedRecord();
    await ask('ذكرني بعد ساعتين اشرب موية');
    await consent().waitFor();
    await page.keyboard.press('Escape');
    await consent().waitFor({ state: 'detached' });
    await entries().getByText(`${PREFIX}أُلغي الإجراء`).waitFor();
    expect(await panel().isVisible()).toBe(true);
    expect(await storedRecord()).toBe(before);
    await page.keyboard.press('Control+k');
    await panel().waitFor({ state: 'detached' });
  });
});

describe('opening', () => {
  it('opens from the home screen card and from the launcher; ✕ closes it', async () => {
    await restartWith(null);
    await page.getByRole('button', { name: /الحاسبة والملاحظات والتذكيرات/ }).click();
    await panel().waitFor();
    await panel().getByRole('button', { name: 'إغلاق قرمو' }).click();
    await panel().waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.className)).toBe('qurmo-launch');
    await page.locator('.qurmo-launch').click();
    await panel().waitFor();
    await page.keyboard.press('Escape');
    await panel().waitFor({ state: 'detached' });
  });
});

describe('allow-always', () => {
  it('is stored only when ticked and confirmed, survives a restart, and can be revoked', async () => {
    await restartWith(null);
    await openPanel();
    const tools = panel().locator('details').filter({ hasText: 'أدوات الجهاز والروابط' });
    await tools.locator('summary').click();
    const calculator = tools.getByRole('button', { name: 'الحاسبة', exact: true });

    // Ticked, then cancelled: nothing stored.
    await calculator.click();
    await consent().getByRole('checkbox').check();
    await consent().getByRole('button', { name: 'إلغاء' }).click();
    await entries().last().getByText('أُلغي', { exact: true }).waitFor();
    expect(JSON.parse((await storedRecord()) ?? '{"allowed":[]}').allowed).toEqual([]);

    // A new question starts unticked; ticked and confirmed is stored.
    await calculator.click();
    expect(await consent().getByRole('checkbox').isChecked()).toBe(false);
    await consent().getByRole('checkbox').check();
    await consent().getByRole('button', { name: 'تأكيد' }).click();
    const webOnly = 'معاينة ويب: فتح تطبيقات النظام متاح داخل نسخة سطح المكتب فقط';
    await expect.poll(() => entries().getByText(webOnly).count()).toBe(1);
    expect(JSON.parse((await storedRecord()) ?? '{}').allowed).toEqual(['system:calculator']);

    await restartWith(null, true);
    await openPanel();
    await tools.locator('summary').click();
    await calculator.click();
    await expect.poll(() => entries().getByText(webOnly).count()).toBe(1);
    expect(await consent().count()).toBe(0);

    const settings = panel().locator('details').filter({ hasText: 'إعدادات الذكاء والخصوصية' });
    await settings.locator('summary').click();
    await settings.getByRole('button', { name: 'إلغاء جميع أذونات «اسمح دائمًا» (1)' }).click();
    await settings.getByRole('button', { name: 'إلغاء جميع أذونات «اسمح دائمًا» (0)' }).waitFor();
    expect(JSON.parse((await storedRecord()) ?? '{}').allowed).toEqual([]);
  });
});

describe('the stored record', () => {
  it('when damaged is reported, the panel stays inactive, and nothing is ever written', async () => {
    const damaged = '{"values":["not","a","map"],"allowed":["open_url"]}';
    await restartWith(damaged);
    await page.keyboard.press('Control+k');
    await panel().waitFor();
    await status().getByText('بيانات قرمو تالفة؛ لم يتم استبدالها').waitFor();
    expect(await field().isDisabled()).toBe(true);

    const settings = panel().locator('details').filter({ hasText: 'إعدادات الذكاء والخصوصية' });
    await settings.locator('summary').click();
    await settings.getByRole('combobox').first().selectOption('local');
    await settings.getByRole('button', { name: /إلغاء جميع أذونات/ }).click();
    await settings.getByRole('button', { name: 'إعادة الاكتشاف' }).click();
    await page.waitForTimeout(500);
    expect(await storedRecord()).toBe(damaged);
    expect(await status().textContent()).toBe('بيانات قرمو تالفة؛ لم يتم استبدالها');
  });

  it('announces a reminder due in the past once at start, and never again', async () => {
    const record = JSON.stringify({
      values: {
        [storeKeys.reminders]: JSON.stringify([
          {
            id: 'r1',
            text: 'دواء الصباح',
            createdAt: '2026-01-01T08:00:00.000Z',
            dueAt: '2026-01-01T09:00:00.000Z',
          },
          { id: 'r2', text: 'بلا موعد', createdAt: '2026-01-01T08:00:00.000Z' },
        ]),
      },
      mode: 'cloud',
      modeAuto: false,
      model: '',
      allowed: [],
    });
    await restartWith(record);
    await page.locator('.qurmo-launch').click();
    await status().getByText('تذكير: دواء الصباح').waitFor();
    await expect
      .poll(async () =>
        JSON.parse(JSON.parse((await storedRecord()) ?? '{}').values[storeKeys.reminders]),
      )
      .toEqual([
        expect.objectContaining({ id: 'r1', notified: true }),
        expect.not.objectContaining({ notified: true }),
      ]);

    const announced = await storedRecord();
    await restartWith(null, true);
    await page.locator('.qurmo-launch').click();
    await status()
      .getByText('قرمو يعمل عبر السحابة', { exact: false })
      .or(status().getByText('لا يوجد خادم', { exact: false }))
      .waitFor();
    await page.waitForTimeout(11_000); // one more timer round
    expect(await status().textContent()).not.toContain('تذكير');
    expect(await storedRecord()).toBe(announced);
  });
});

describe('saving text', () => {
  it('offers the field text, or the notes, as a download', async () => {
    const notes = JSON.stringify([
      { id: 'n1', text: 'الأولى', createdAt: '2026-01-01T08:00:00.000Z' },
      { id: 'n2', text: 'الثانية', createdAt: '2026-01-01T08:00:00.000Z' },
    ]);
    await restartWith(
      JSON.stringify({
        values: { [storeKeys.notes]: notes },
        mode: 'cloud',
        modeAuto: false,
        model: '',
        allowed: ['save_text'],
      }),
    );
    await openPanel();
    const tools = panel().locator('details').filter({ hasText: 'أدوات الجهاز والروابط' });
    await tools.locator('summary').click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      tools.getByRole('button', { name: 'حفظ النص / الملاحظات باسم' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('qurmo-note.txt');
    expect(readFileSync(await download.path(), 'utf8')).toBe('الأولى\nالثانية');
    await entries().getByText('صُدّر الملف في معاينة الويب').waitFor();
  });
});

describe('accessibility', () => {
  for (const width of [1180, 600]) {
    it(`has no violations with target-size on the panel and the consent dialog at ${width}px`, async () => {
      await page.setViewportSize({ width, height: 820 });
      await restartWith(null);
      const problems: string[] = [];
      for (const colorScheme of ['light', 'dark'] as const) {
        await page.emulateMedia({ colorScheme });
        await openPanel();
        await ask('احسب 2 + 3');
        await entries().first().waitFor();
        for (const summary of await panel().locator('summary').all()) await summary.click();
        const scan = async (what: string) => {
          const results = await new AxeBuilder({ page })
            .options({ rules: { 'target-size': { enabled: true } } })
            .analyze();
          for (const violation of results.violations) {
            problems.push(
              `${colorScheme} ${what}: ${violation.id} ${violation.nodes.map((node) => node.target).join(' ')}`,
            );
          }
        };
        await scan('panel');
        await ask('ذكرني بعد ساعتين اشرب موية');
        await consent().waitFor();
        await scan('consent');
        await page.keyboard.press('Escape');
        await consent().waitFor({ state: 'detached' });
        await restartWith(null);
      }
      expect(problems).toEqual([]);
      await page.setViewportSize({ width: 1180, height: 820 });
    });
  }

  it('is a bottom sheet at 640px and below, a side panel above', async () => {
    for (const [width, sheet] of [
      [640, true],
      [641, false],
    ] as const) {
      await page.setViewportSize({ width, height: 800 });
      await restartWith(null);
      await openPanel();
      const box = await panel().boundingBox();
      expect(box).not.toBeNull();
      if (sheet) {
        expect(Math.round(box?.height ?? 0)).toBe(Math.round(800 * 0.92));
        expect(Math.round((box?.y ?? 0) + (box?.height ?? 0))).toBe(800);
      } else {
        expect(box?.height).toBe(800);
        expect(Math.round(box?.width ?? 0)).toBe(620);
        // The start edge of a right-to-left page is the right.
        expect(Math.round((box?.x ?? 0) + (box?.width ?? 0))).toBe(width);
      }
    }
    await page.setViewportSize({ width: 1180, height: 820 });
  });
});

describe('the consent dialog', () => {
  // Every question says in Arabic what will happen; a tool call or an address sits under
  // it, left to right and isolated from the sentence around it.
  const cases: [trigger: string, question: string, detail: string | null][] = [
    ['خل الشاشة غامقة', 'تغيير المظهر إلى داكن', '{"tool":"set_theme","args":{"theme":"dark"}}'],
    [
      'خلها بالانجليزي',
      'تغيير اللغة إلى الإنجليزية',
      '{"tool":"set_language","args":{"language":"en"}}',
    ],
    ['كبر الخط', 'تغيير حجم الخط إلى كبير', '{"tool":"set_font_size","args":{"size":"large"}}'],
    [
      'ذكرنياشتري خبز',
      'إضافة مهمة إلى قائمة التذكيرات دون تنبيه: "اشتري خبز"',
      '{"tool":"reminder","args":{"text":"اشتري خبز"}}',
    ],
    [
      'ذكرني اشتري خبز',
      'إضافة تذكير: "اشتري خبز" — دون موعد للتنبيه',
      '{"tool":"add_reminder","args":{"text":"اشتري خبز"}}',
    ],
    [
      'تذكر ان مدينتي جدة',
      'حفظ في ذاكرة قرمو: "مدينتي جدة"',
      '{"tool":"remember","args":{"text":"مدينتي جدة"}}',
    ],
    ['انس جدة', 'نسيان كل ما في الذاكرة ويحتوي: "جدة"', '{"tool":"forget","args":{"text":"جدة"}}'],
    ['امسح الذاكرة', 'مسح كل ما في ذاكرة قرمو', '{"tool":"clear_memory","args":{}}'],
    [
      'https://nirva.example/tools',
      'فتح الرابط في المتصفح: nirva.example',
      'https://nirva.example/tools',
    ],
    ['button:الحاسبة', 'فتح الحاسبة على جهازك؟', null],
    ['button:محرر النصوص', 'فتح محرر النصوص على جهازك؟', null],
    ['button:التنزيلات', 'فتح مجلد التنزيلات على جهازك؟', null],
  ];

  it('states each action in a sentence, with the detail left to right, and passes axe', async () => {
    await page.setViewportSize({ width: 1180, height: 820 });
    await restartWith(null);
    await openPanel();
    const tools = panel().locator('details').filter({ hasText: 'أدوات الجهاز والروابط' });
    await tools.locator('summary').click();
    const problems: string[] = [];
    for (const [index, [trigger, question, detail]] of cases.entries()) {
      const colorScheme = index % 2 === 0 ? 'light' : 'dark';
      await page.emulateMedia({ colorScheme });
      if (trigger.startsWith('button:')) {
        await tools.getByRole('button', { name: trigger.slice(7), exact: true }).click();
      } else {
        await ask(trigger);
      }
      await consent().waitFor();
      expect(await consent().locator('#qurmo-consent-question').textContent()).toBe(question);
      const shown = await consent()
        .locator('.qurmo-consent-detail')
        .evaluateAll((nodes) =>
          nodes.map((node) => {
            const style = getComputedStyle(node);
            return [node.textContent, style.direction, style.unicodeBidi];
          }),
        );
      expect(shown).toEqual(detail === null ? [] : [[detail, 'ltr', 'isolate']]);
      const results = await new AxeBuilder({ page })
        .options({ rules: { 'target-size': { enabled: true } } })
        .analyze();
      for (const violation of results.violations) {
        problems.push(
          `${trigger} ${colorScheme}: ${violation.id} ${violation.nodes.map((n) => n.target).join(' ')}`,
        );
      }
      await page.keyboard.press('Escape');
      await consent().waitFor({ state: 'detached' });
      await expect.poll(() => field().isEnabled()).toBe(true);
    }
    expect(problems).toEqual([]);
  });
});

describe('a local model in its default set-up', () => {
  const MODEL_PORT = 11434;
  const ANSWER = 'جواب من النموذج المحلي';
  let model: TestServer;

  beforeAll(async () => {
    model = await startTestServer(ollamaLike(['qwen2.5:3b'], ANSWER), MODEL_PORT);
  });
  afterAll(async () => {
    await model?.close();
  });

  it('answers the page from an origin on its default list', async () => {
    await restartWith(null);
    await openPanel();
    await status().getByText('اكتُشف نموذج محلي واحد').waitFor();
    await ask('حدثني عن رواية الحرافيش');
    await entries().last().getByText(ANSWER).waitFor();
    expect(model.requests.every((r) => r.headers.origin === site.origin)).toBe(true);
  });

  it('refuses a page from another origin, and the panel says so in Arabic only', async () => {
    // The page under a name the server does not list; every other name resolves nowhere.
    const strict = await launchChromium([
      '--host-resolver-rules=MAP nirva-web.test 127.0.0.1, EXCLUDE 127.0.0.1, MAP * ~NOTFOUND',
    ]);
    try {
      const other = await strict.context.newPage();
      const origin = site.origin.replace('127.0.0.1', 'nirva-web.test');
      await other.goto(`${origin}/`);
      await other.locator('.qurmo-launch').click();
      const otherPanel = other.getByRole('dialog', { name: 'قرمو' });
      await otherPanel
        .getByRole('status')
        .getByText('قرمو يعمل عبر السحابة', { exact: false })
        .waitFor();
      const refused = model.requests.filter((r) => r.headers.origin === origin);
      expect(refused.length).toBeGreaterThan(0);

      await expect.poll(() => other.locator('#qurmo-input').isEnabled()).toBe(true);
      await other.locator('#qurmo-input').fill('من كتب رواية الحرافيش');
      await other.keyboard.press('Enter');
      const entry = otherPanel.locator('.qurmo-entry').last();
      await entry.getByText(`${PREFIX}تعذر الاتصال بالخدمة السحابية`).waitFor();
      expect(await otherPanel.locator('.qurmo-history').textContent()).not.toMatch(/[A-Za-z]/);
      expect(await otherPanel.getByRole('status').textContent()).not.toMatch(/[A-Za-z]/);
    } finally {
      await strict.close();
    }
  });
});
