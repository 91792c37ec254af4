// Protected PDFs and bookmarks in the studio as a plain web page in Chromium: the password
// dialog by keyboard (right, wrong then right, skipped), every qpdf lock exported decrypted,
// and the bookmarks and links of merged and extracted pages read back with qpdf.
import { AxeBuilder } from '@axe-core/playwright';
import { mkdirSync, readFileSync } from 'node:fs';
import type { Locator, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { makePdf, makePng } from '../pdf-tools/fixtures';
import {
  ENCRYPTIONS,
  encrypted,
  outlinedPdf,
  readNavigation,
  type JsonOutline,
} from '../pdf-tools/navigationFixtures';
import { pageTexts, qpdfCheck } from '../pdf-tools/readBack';
import { pageFixture, SCREENSHOTS } from './pageFixture';

const PASSWORD = 'open-sesame';
/** Reading a file and drawing its thumbnails takes a while on a busy machine. */
const WAIT = { timeout: 30_000 };

interface FixtureFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}
const pdfFile = (name: string, bytes: Uint8Array): FixtureFile => ({
  name,
  mimeType: 'application/pdf',
  buffer: Buffer.from(bytes),
});

const site = pageFixture();
let page: Page;
/** Per lock: one file that needs PASSWORD to open, and one locked only against changes. */
let locked: { user: FixtureFile; owner: FixtureFile }[];
let outlined: { a: FixtureFile; b: FixtureFile };

beforeAll(async () => {
  locked = await Promise.all(
    ENCRYPTIONS.map(async (encryption, i) => {
      const plain = await makePdf([{ text: `User${i + 1}` }, { text: `UserMore${i + 1}` }]);
      const ownerOnly = await makePdf([{ text: `Owner${i + 1}` }]);
      return {
        user: pdfFile(`مقفل-${i + 1}.pdf`, encrypted(plain, encryption, PASSWORD)),
        owner: pdfFile(`owner-${i + 1}.pdf`, encrypted(ownerOnly, encryption, '')),
      };
    }),
  );
  outlined = {
    a: pdfFile('تقرير.pdf', await outlinedPdf('Alpha')),
    b: pdfFile('b.pdf', await outlinedPdf('Beta')),
  };
  page = await site.newPage();
  await page.goto(`${site.origin}/#pdf`);
  await page.getByRole('heading', { level: 1, name: 'استوديو PDF' }).waitFor();
});

const dialog = () => page.getByRole('dialog');
const passwordField = () => dialog().getByLabel('كلمة المرور');
const tiles = () => page.getByRole('list', { name: 'صفحات المستند' }).getByRole('listitem');
const status = () => page.locator('.studio-status').textContent();
/** The focused control: a button's text, or an input's type. */
const focused = () =>
  page.evaluate(() => {
    const active = document.activeElement as HTMLInputElement | null;
    return active?.tagName === 'INPUT' ? active.type : active?.textContent;
  });

async function startOver(): Promise<void> {
  if ((await tiles().count()) > 0) await page.getByRole('button', { name: 'ابدأ من جديد' }).click();
}

/** Chooses files and waits for the first password question. */
async function chooseLocked(...chosen: FixtureFile[]): Promise<void> {
  await page.locator('#pdf-input').setInputFiles(chosen);
  await dialog().waitFor({ timeout: 60_000 });
}

async function intakeDone(): Promise<void> {
  await expect.poll(status, { timeout: 60_000 }).toBe('');
}

async function download(button: Locator): Promise<Uint8Array> {
  const [saved] = await Promise.all([page.waitForEvent('download'), button.press('Enter')]);
  return new Uint8Array(readFileSync(await saved.path()));
}

const mergeButton = () => page.getByRole('button', { name: /^نزّل الملف المدموج/ });
const texts = (pdf: Uint8Array) => pageTexts(pdf).map((t) => t.trim());

describe('password-protected PDFs', () => {
  it('asks in a dialog that keeps the keyboard, and passes axe in light and dark', async () => {
    await chooseLocked(locked[0]!.user);
    await expect.poll(() => dialog().getByText(locked[0]!.user.name).count(), WAIT).toBe(1);
    // The field has the focus; Tab goes round the field and the two buttons only.
    expect(await passwordField().evaluate((f) => f === document.activeElement)).toBe(true);
    const stops: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      stops.push(String(await focused()));
    }
    expect(stops).toEqual(['افتح', 'تخطَّ', 'password', 'افتح']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    expect(String(await focused())).toBe('تخطَّ');

    // A wrong password is said in the dialog, which asks again.
    await passwordField().fill('not-it');
    await passwordField().press('Enter');
    await dialog().getByRole('alert').waitFor();
    expect(await dialog().getByRole('alert').textContent()).toBe('كلمة المرور غير صحيحة');
    expect(await passwordField().inputValue()).toBe('');
    expect(await passwordField().evaluate((f) => f === document.activeElement)).toBe(true);

    for (const colorScheme of ['light', 'dark'] as const) {
      await page.emulateMedia({ colorScheme });
      const results = await new AxeBuilder({ page })
        .options({ rules: { 'target-size': { enabled: true } } })
        .analyze();
      expect(results.violations.map((v) => `${colorScheme}: ${v.id}`)).toEqual([]);
      mkdirSync(SCREENSHOTS, { recursive: true });
      await page.screenshot({ path: `${SCREENSHOTS}/password-dialog-${colorScheme}.png` });
    }
    await page.emulateMedia({ colorScheme: 'light' });

    // Escape skips: refused as unreadable, nothing added.
    await page.keyboard.press('Escape');
    await intakeDone();
    expect(await dialog().count()).toBe(0);
    expect(await page.getByRole('alert').textContent()).toBe(
      `تعذّرت قراءة ${locked[0]!.user.name}. قد يكون محميًا بكلمة مرور أو تالفًا.`,
    );
    expect(await tiles().count()).toBe(0);
  });

  it('skips one file of a choice with "تخطَّ" and still adds the others', async () => {
    await startOver();
    const dot = { name: 'dot.png', mimeType: 'image/png', buffer: Buffer.from(makePng(20, 20)) };
    await chooseLocked(locked[1]!.user, dot);
    await dialog().getByRole('button', { name: 'تخطَّ' }).press('Enter');
    await intakeDone();
    expect(await page.getByRole('alert').textContent()).toBe(
      `تعذّرت قراءة ${locked[1]!.user.name}. قد يكون محميًا بكلمة مرور أو تالفًا.`,
    );
    expect(await tiles().count()).toBe(1);
  });

  it('opens every lock with its password (the first after a wrong one) and exports it decrypted', async () => {
    await startOver();
    await chooseLocked(...locked.map((l) => l.user), ...locked.map((l) => l.owner));
    for (const [i, { user }] of locked.entries()) {
      await expect.poll(() => dialog().getByText(user.name).count(), WAIT).toBe(1);
      if (i === 0) {
        await passwordField().fill('wrong');
        await passwordField().press('Enter');
        await dialog().getByRole('alert').waitFor();
      }
      await passwordField().fill(PASSWORD);
      await passwordField().press('Enter');
      await expect.poll(() => dialog().getByText(user.name).count(), WAIT).toBe(0);
    }
    // Owner-only locks open without a question.
    await intakeDone();
    expect(await dialog().count()).toBe(0);
    expect(await page.getByRole('alert').count()).toBe(0);
    expect(await tiles().count()).toBe(12);

    const out = await download(mergeButton());
    expect(readNavigation(out).encrypted).toBe(false);
    expect(qpdfCheck(out)).toContain('No syntax or stream encoding errors');
    expect(texts(out)).toEqual([
      ...locked.flatMap((_, i) => [`User${i + 1}`, `UserMore${i + 1}`]),
      ...locked.map((_, i) => `Owner${i + 1}`),
    ]);
    await expect.poll(status, WAIT).toBe('الملف الناتج غير محمي بكلمة مرور');
    // The password was never put anywhere the page keeps.
    const kept = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
    expect(kept).not.toContain(PASSWORD);
  });
});

/** Titles with their pages, as "title@page", nested. */
type Shape = [string, ...Shape[]] | string;
const shape = (entries: JsonOutline[]): Shape[] =>
  entries.map((e) => {
    const head = `${e.title}@${e.page}`;
    return e.children.length > 0 ? [head, ...shape(e.children)] : head;
  });

describe('bookmarks and links', () => {
  it('carries them through a merge with pages dropped and moved, and an extraction', async () => {
    await startOver();
    await page.locator('#pdf-input').setInputFiles([outlined.a, outlined.b]);
    await intakeDone();
    expect(await tiles().count()).toBe(12);
    const tileButton = (n: number, label: string) =>
      tiles()
        .nth(n - 1)
        .getByRole('button', { name: label, exact: true });
    // Drop Alpha pages 2–4 and 6, keeping Alpha1 and Alpha5, then move Beta1 to the front.
    for (const n of [6, 4, 3, 2]) await tileButton(n, 'حذف الصفحة').press('Enter');
    expect(await tiles().count()).toBe(8);
    await tileButton(3, 'تحريك للأمام').press('Enter');
    await tileButton(2, 'تحريك للأمام').press('Enter');
    // Now: Beta1, Alpha1, Alpha5, Beta2 … Beta6.
    const merged = await download(mergeButton());
    expect(texts(merged)).toEqual([
      'Beta1',
      'Alpha1',
      'Alpha5',
      'Beta2',
      'Beta3',
      'Beta4',
      'Beta5',
      'Beta6',
    ]);
    const nav = readNavigation(merged);
    expect(shape(nav.outline)).toEqual([
      [
        'b.pdf@1',
        ['الفصل الأول (مقدمة)@1', ['Section 1.1@4', 'بند ١.١.١ — تفاصيل@5'], 'Section 1.2@6'],
        ['Chapter 2 \\ الخاتمة@7', 'الموقع@null'],
      ],
      ['تقرير.pdf@2', 'الفصل الأول (مقدمة)@2', ['Chapter 2 \\ الخاتمة@3', 'الموقع@null']],
    ]);
    expect(nav.links).toEqual([
      { page: 1, to: 5 },
      { page: 1, to: 'https://example.org/page' },
      { page: 2, to: 'https://example.org/page' },
      { page: 3, to: 2 },
      { page: 4, to: 7 },
      { page: 7, to: 1 },
    ]);

    // Extract Alpha5, Beta2 and Beta3: one source's entries under its name each.
    for (const n of [3, 4, 5])
      await page.getByRole('button', { name: `صفحة ${n}`, exact: true }).press('Space');
    const extracted = await download(
      page.getByRole('button', { name: 'استخرج الصفحات المحددة فقط (3)' }),
    );
    expect(texts(extracted)).toEqual(['Alpha5', 'Beta2', 'Beta3']);
    const kept = readNavigation(extracted);
    expect(shape(kept.outline)).toEqual([
      ['تقرير.pdf@1', ['Chapter 2 \\ الخاتمة@1', 'الموقع@null']],
      // Chapter 2's page was dropped: its web entry moves up in its place.
      ['b.pdf@2', ['Section 1.1@2', 'بند ١.١.١ — تفاصيل@3'], 'الموقع@null'],
    ]);
    // Every internal link of these three pages led to a page left out.
    expect(kept.links).toEqual([]);
  });
});
