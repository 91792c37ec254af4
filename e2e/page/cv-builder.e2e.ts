// The CV builder as a plain web page in Chromium: the form's rules, the view switch, import,
// autosave and its failure, printing's refusal and title, keyboard use and accessibility.
import { AxeBuilder } from '@axe-core/playwright';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { emptyCv, sampleCv, sanitizeCv, type CvRecord } from '../../ui/cv-builder/cvRecord';
import { CV_STORAGE_KEY } from '../../ui/cv-builder/cvStorage';
import { pageFixture } from './pageFixture';

const STORAGE_KEY = CV_STORAGE_KEY;
const CV_TITLE = 'منشئ السيرة الذاتية · نيرفا';
const EXAMPLE = 'املأ بمثال توضيحي';
const NAME_FIRST = 'اكتب اسمك أولًا ثم احفظ السيرة.';
const AUTOSAVE_FAILED = 'تعذّر الحفظ التلقائي على هذا المتصفح. صدّر نسخة احتياطية.';
const IMPORT_DONE = 'تم استيراد السيرة.';
const IMPORT_INVALID = 'الملف ليس نسخة سيرة صالحة من نيرفا.';

const site = pageFixture();
let page: Page;
let files: string;

beforeAll(async () => {
  files = mkdtempSync(join(tmpdir(), 'nirva-cv-files-'));
  page = await site.newPage();
  await page.goto(`${site.origin}/#cv`);
});

afterAll(async () => {
  if (files) rmSync(files, { recursive: true, force: true });
});

/** A fresh builder: nothing stored, wide window, light scheme. */
beforeEach(async () => {
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.emulateMedia({ colorScheme: 'light' });
  await page.evaluate(() => localStorage.clear());
  await reload();
});

async function reload(): Promise<void> {
  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'منشئ السيرة الذاتية' }).waitFor();
}

const button = (name: string) => page.getByRole('button', { name, exact: true });
const field = (label: string) => page.getByLabel(label, { exact: true });
const card = (heading: string) =>
  page.locator('.tool-card', { has: page.getByRole('heading', { level: 2, name: heading }) });
const preview = () => page.getByRole('region', { name: 'معاينة السيرة' });
const sheet = () => preview().locator('.cv-sheet');
const message = () => page.getByRole('status');
const stored = () =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), STORAGE_KEY);
const pressed = (locator: Locator) => locator.getAttribute('aria-pressed');

describe('the form', () => {
  it('stores the default record at once, and keeps edits across a reload', async () => {
    await expect.poll(stored).toEqual(emptyCv());
    await field('الاسم الكامل').fill('ليلى القحطاني');
    await field('البريد').fill('layla@example.com');
    await expect
      .poll(() => page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY))
      .toBe(JSON.stringify({ ...emptyCv(), name: 'ليلى القحطاني', email: 'layla@example.com' }));
    await reload();
    expect(await field('الاسم الكامل').inputValue()).toBe('ليلى القحطاني');
    expect(await field('البريد').inputValue()).toBe('layla@example.com');
    await expect.poll(() => sheet().locator('.cv-name').textContent()).toBe('ليلى القحطاني');
  });

  it('offers the example only while the name is empty, in the sheet language, and it resets the look', async () => {
    await button('English').click();
    await button('مختصر بصفحة واحدة').click();
    await page.getByRole('button', { name: 'لون #9d174d' }).click();
    await button(EXAMPLE).click();
    // An English sheet gets the English example; the rest of the look is reset.
    await expect.poll(stored).toEqual(sampleCv('en'));
    expect(await pressed(button('حديث بعمود جانبي'))).toBe('true');
    expect(await pressed(button('English'))).toBe('true');
    expect(await pressed(page.getByRole('button', { name: 'لون #146455' }))).toBe('true');
    expect(await button(EXAMPLE).count()).toBe(0);

    const name = field('الاسم الكامل');
    await name.fill('');
    await button(EXAMPLE).waitFor();
    await name.pressSequentially('س');
    expect(await button(EXAMPLE).count()).toBe(0);
    await name.press('Backspace');
    await button(EXAMPLE).waitFor();

    // A name of spaces is not empty: no example, the sheet shows the spaces, printing refuses.
    await name.fill('   ');
    expect(await button(EXAMPLE).count()).toBe(0);
    expect(await sheet().locator('.cv-name').textContent()).toBe('   ');
    await button('احفظ PDF أو اطبع').click();
    await expect.poll(() => message().textContent()).toBe(NAME_FIRST);
  });

  it('removes the only experience entry, leaving the add button and no section', async () => {
    const experience = card('الخبرات');
    await experience.getByLabel('المسمى الوظيفي').fill('مطورة واجهات');
    await sheet().getByRole('heading', { name: 'الخبرات' }).waitFor();
    await experience.getByRole('button', { name: 'حذف' }).click();
    expect(await experience.getByRole('button').allTextContents()).toEqual([' أضف']);
    expect(await experience.locator('.cv-entry-box').count()).toBe(0);
    expect(await sheet().getByRole('heading', { name: 'الخبرات' }).count()).toBe(0);
    await expect.poll(async () => (await stored()).experience).toEqual([]);
    await experience.getByRole('button', { name: 'أضف' }).click();
    expect(await experience.locator('.cv-entry-box').count()).toBe(1);
  });

  it('turns only the sheet left to right in English', async () => {
    await button(EXAMPLE).click();
    await button('English').click();
    expect(await sheet().getAttribute('dir')).toBe('ltr');
    for (const heading of ['Profile', 'Experience', 'Education', 'Contact']) {
      await sheet().getByRole('heading', { name: heading }).waitFor();
    }
    const editorDirection = await card('البيانات الأساسية').evaluate(
      (element) => getComputedStyle(element).direction,
    );
    expect(editorDirection).toBe('rtl');
    await field('الاسم الكامل').waitFor();
    await card('الخبرات').getByText('المسمى الوظيفي').first().waitFor();
    // The modern template's narrow column moves to the left.
    const side = await sheet().locator('.cv-modern-side').boundingBox();
    const main = await sheet().locator('.cv-modern-main').boundingBox();
    expect(side!.x).toBeLessThan(main!.x);
  });
});

describe('the view switch', () => {
  const editor = () => page.locator('.cv-editor');
  const previewBox = () => page.locator('.cv-preview-box');
  const tabs = () => page.getByRole('tablist', { name: 'عرض' });

  it('shows one view below 640 px, both from 640 px, and two columns from 1024 px', async () => {
    await page.setViewportSize({ width: 639, height: 800 });
    await tabs().waitFor();
    expect(await page.getByRole('tab', { name: 'تعديل' }).getAttribute('aria-selected')).toBe(
      'true',
    );
    expect([await editor().isVisible(), await previewBox().isVisible()]).toEqual([true, false]);
    await page.getByRole('tab', { name: 'معاينة' }).click();
    expect([await editor().isVisible(), await previewBox().isVisible()]).toEqual([false, true]);

    await page.setViewportSize({ width: 640, height: 800 });
    await tabs().waitFor({ state: 'hidden' });
    expect([await editor().isVisible(), await previewBox().isVisible()]).toEqual([true, true]);
    const narrowEditor = (await editor().boundingBox())!;
    const narrowPreview = (await previewBox().boundingBox())!;
    expect(narrowPreview.y).toBeGreaterThanOrEqual(narrowEditor.y + narrowEditor.height);

    await page.setViewportSize({ width: 1023, height: 800 });
    expect((await previewBox().boundingBox())!.y).toBeGreaterThan(
      (await editor().boundingBox())!.y,
    );

    await page.setViewportSize({ width: 1024, height: 800 });
    await expect
      .poll(async () => (await previewBox().boundingBox())!.y)
      .toBe((await editor().boundingBox())!.y);
    const wideEditor = (await editor().boundingBox())!;
    const widePreview = (await previewBox().boundingBox())!;
    // The editor comes first, on the right of the right-to-left screen, at least 24rem wide.
    expect(wideEditor.x).toBeGreaterThan(widePreview.x + widePreview.width - 1);
    expect(wideEditor.width).toBeGreaterThanOrEqual(384);
    // The preview keeps an A4 page's shape at the column's width.
    const box = (await preview().boundingBox())!;
    expect(box.height / box.width).toBeCloseTo(1123 / 794, 2);
  });

  it('grows with the window up to an A4 page at 1:1, or shows it so on request', async () => {
    const previewWidth = async () => (await preview().boundingBox())!.width;
    await page.setViewportSize({ width: 1920, height: 1080 });
    await expect.poll(previewWidth).toBeCloseTo(794, 0);
    await page.setViewportSize({ width: 1180, height: 820 });
    await expect.poll(previewWidth).toBeLessThan(794);
    const zoom = page.getByRole('group', { name: 'حجم المعاينة' });
    await zoom.getByRole('button', { name: 'الحجم الفعلي' }).click();
    await expect.poll(previewWidth).toBeCloseTo(794, 0);
    expect(
      await page.locator('.cv-preview-frame').evaluate((f) => f.scrollWidth > f.clientWidth),
    ).toBe(true);
    await zoom.getByRole('button', { name: 'بعرض المعاينة' }).click();
    await expect.poll(previewWidth).toBeLessThan(794);
  });

  it('keeps the preview in view while the form scrolls to its end', async () => {
    await button('املأ بمثال توضيحي').click();
    await page
      .locator('.cv-editor > :last-child')
      .evaluate((card) => card.scrollIntoView({ block: 'end' }));
    const editorEnd = await page
      .locator('.cv-editor')
      .evaluate((e) => e.getBoundingClientRect().bottom);
    const box = await previewBox().evaluate((b) => b.getBoundingClientRect().toJSON() as DOMRect);
    expect(box.top).toBeGreaterThanOrEqual(0);
    expect(box.bottom).toBeLessThanOrEqual(820);
    // It came along: the form's end is far below where the preview started.
    expect(editorEnd).toBeGreaterThan(box.top);
    expect(await page.evaluate(() => window.scrollY)).toBeGreaterThan(box.height);
  });
});

describe('import', () => {
  const importFile = async (path: string) => {
    const chooser = page.waitForEvent('filechooser');
    await button('استيراد نسخة').click();
    await (await chooser).setFiles(path);
  };
  const fileWith = (name: string, content: string) => {
    const path = join(files, name);
    writeFileSync(path, content);
    return path;
  };

  it.each<[string, () => string, string, (before: CvRecord) => CvRecord]>([
    ['a JSON number', () => fileWith('number.json', '42'), IMPORT_DONE, () => emptyCv()],
    ['an empty record', () => fileWith('empty.json', '{}'), IMPORT_DONE, () => sanitizeCv({})],
    ['a file that is not JSON', () => fileWith('cv.json', '{"name": '), IMPORT_INVALID, (b) => b],
    [
      'a 50 MB file',
      () => fileWith('big.json', `{"name":"${'ا'.repeat(25 * 1024 * 1024)}"}`),
      IMPORT_INVALID,
      (b) => b,
    ],
  ])('of %s: a clear message and the expected record', async (_case, make, text, expected) => {
    await button(EXAMPLE).click();
    const before = await stored();
    await importFile(make());
    await expect.poll(() => message().textContent()).toBe(text);
    await expect.poll(stored).toEqual(expected(before));
    expect(await page.locator('input[type=file]').inputValue()).toBe('');
  });

  it('takes the same backup file twice in a row', async () => {
    const path = fileWith('backup.json', JSON.stringify({ ...sampleCv(), name: 'هند' }));
    await importFile(path);
    await expect.poll(() => field('الاسم الكامل').inputValue()).toBe('هند');
    await field('الاسم الكامل').fill('غيرها');
    await importFile(path);
    await expect.poll(() => field('الاسم الكامل').inputValue()).toBe('هند');
  });
});

describe('autosave failure', () => {
  it('says so when the storage is full, and saves again once there is room', async () => {
    // Fill the origin's storage: whole megabytes first, then one key grown until not even one
    // more character fits.
    await page.evaluate(() => {
      const megabyte = 'x'.repeat(1 << 20);
      try {
        for (let i = 0; ; i++) localStorage.setItem(`filler-${i}`, megabyte);
      } catch {
        // full to the last megabyte
      }
      let tail = '';
      let chunk = megabyte;
      while (chunk.length > 0) {
        try {
          localStorage.setItem('filler-tail', tail + chunk);
          tail += chunk;
        } catch {
          chunk = chunk.slice(0, chunk.length >> 1);
        }
      }
    });
    await field('الاسم الكامل').fill('نورة');
    await expect.poll(() => message().textContent()).toBe(AUTOSAVE_FAILED);
    expect((await stored()).name).toBe('');
    // The record in memory is kept, and the next change tries again.
    expect(await sheet().locator('.cv-name').textContent()).toBe('نورة');
    await page.evaluate(() => {
      for (const key of Object.keys(localStorage)) {
        if (key.startsWith('filler-')) localStorage.removeItem(key);
      }
    });
    await field('الاسم الكامل').fill('نورة س');
    await expect.poll(async () => (await stored()).name).toBe('نورة س');
  });
});

describe('printing', () => {
  it('titles the document after the person while printing, then restores it', async () => {
    await button(EXAMPLE).click();
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { titles: string[] }).titles = seen;
      new MutationObserver(() => seen.push(document.title)).observe(
        document.querySelector('title')!,
        { childList: true, characterData: true, subtree: true },
      );
    });
    await button('احفظ PDF أو اطبع').click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { titles: string[] }).titles), {
        timeout: 10_000,
      })
      .toEqual([`${sampleCv().name} - CV`, CV_TITLE]);
    expect(await message().textContent()).toBe('');
    // The print container is the body's last child, outside the app's root.
    expect(await page.evaluate(() => document.body.lastElementChild?.id)).toBe('nirva-cv-print');
  });
});

describe('keyboard and accessibility', () => {
  it('reaches and works every control by keyboard alone', async () => {
    await page.locator('body').focus();
    const reached: string[] = [];
    for (let i = 0; i < 80; i++) {
      await page.keyboard.press('Tab');
      const name = await page.evaluate(() => {
        const el = document.activeElement as HTMLElement | null;
        if (!el || el === document.body) return '';
        const label = el.closest('label')?.firstElementChild?.textContent;
        return (label ?? el.getAttribute('aria-label') ?? el.textContent ?? '').trim();
      });
      reached.push(name);
      if (name === 'مسح السيرة') break;
    }
    for (const control of [
      'الرئيسية',
      'كلاسيكي',
      'لون #1d4ed8',
      'English',
      EXAMPLE,
      'الاسم الكامل',
      'الجوال',
      'نبذة مختصرة',
      'المسمى الوظيفي',
      'الإنجازات والمهام (سطر لكل نقطة)',
      'حذف',
      'أضف',
      'الدرجة أو التخصص',
      'المهارات (افصل بفاصلة)',
      'الشهادات والدورات (سطر لكل شهادة)',
      'احفظ PDF أو اطبع',
      'نسخة احتياطية',
      'استيراد نسخة',
      'مسح السيرة',
    ]) {
      expect(reached, control).toContain(control);
    }

    // Choosing by Enter and Space, typing, and the visible focus ring.
    await button('كلاسيكي').focus();
    await page.keyboard.press('Enter');
    expect(await pressed(button('كلاسيكي'))).toBe('true');
    await button('English').focus();
    await page.keyboard.press('Space');
    expect(await sheet().getAttribute('dir')).toBe('ltr');
    const outline = await button('English').evaluate((el) => getComputedStyle(el).outlineStyle);
    expect(outline).not.toBe('none');
    await field('الاسم الكامل').focus();
    await page.keyboard.type('Mona Ali');
    await expect.poll(() => sheet().locator('.cv-name').textContent()).toBe('Mona Ali');
    await card('الخبرات').getByRole('button', { name: 'أضف' }).focus();
    await page.keyboard.press('Enter');
    expect(await card('الخبرات').locator('.cv-entry-box').count()).toBe(2);
  });

  it.each(['light', 'dark'] as const)(
    'has no accessibility violations, target size included (%s)',
    async (colorScheme) => {
      await page.emulateMedia({ colorScheme });
      await button(EXAMPLE).click();
      await page.evaluate(() => document.fonts.ready);
      const results = await new AxeBuilder({ page })
        .options({ rules: { 'target-size': { enabled: true } } })
        .analyze();
      const found = results.violations.map(
        (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
      );
      expect(found).toEqual([]);
      expect(results.passes.map((p) => p.id)).toContain('target-size');
    },
  );
});
