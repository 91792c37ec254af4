// The CV builder in the real desktop window: the CV surviving a restart of the application,
// and printing to PDF through the web view's own print operation (the test build's
// print-to-file hook stands in for the person at the print dialog), read back with poppler-utils.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  CV_CASES,
  LANGUAGE_LABELS,
  TEMPLATE_LABELS,
  expectExampleCvPdf,
  expectLongCvPdf,
  expectPackedFontsEmbedded,
  longCv,
} from '../cv-print/cvPdfChecks';
import { sampleCv } from '../../ui/cv-builder/cvRecord';
import { pageTexts } from '../pdf-tools/readBack';
import { CV_STORAGE_KEY } from '../../ui/cv-builder/cvStorage';
import { startDesktop, type Desktop } from './harness';

const STORAGE_KEY = CV_STORAGE_KEY;
const TITLE = 'منشئ السيرة الذاتية · نيرفا';

let home: string;
let desktop: Desktop;

beforeAll(async () => {
  home = mkdtempSync(join(tmpdir(), 'nirva-cv-home-'));
  desktop = await startDesktop({ home });
  await desktop.restartAt('cv');
});

afterAll(async () => {
  await desktop?.close();
  if (home) rmSync(home, { recursive: true, force: true });
});

/** Clicks the button whose text is `label` (icons carry no text). */
async function clickButton(label: string): Promise<void> {
  await desktop.waitFor(
    `const button = [...document.querySelectorAll('button')]
       .find((b) => b.textContent.trim() === ${JSON.stringify(label)});
     if (!button) return false;
     button.click();
     return true;`,
  );
}

const nameField = `[...document.querySelectorAll('label')]
  .find((l) => l.firstElementChild?.textContent === 'الاسم الكامل')?.querySelector('input')`;

/** Prints through the builder's print button into a PDF at a path of the test's own. */
async function printToPdf(name: string): Promise<Uint8Array> {
  const path = join(home, `${name}.pdf`);
  expect(await desktop.invoke('test_preset_print', { path })).toEqual({ ok: true, value: null });
  await clickButton('احفظ PDF أو اطبع');
  // The host answers the page once the file is written; the page then restores its title.
  await desktop.waitFor(`return document.title === ${JSON.stringify(TITLE)}`, 60_000);
  const end = Date.now() + 60_000;
  while (!(existsSync(path) && readFileSync(path).subarray(-32).includes('%%EOF'))) {
    if (Date.now() > end) throw new Error(`no PDF at ${path}`);
    await new Promise((r) => setTimeout(r, 200));
  }
  return new Uint8Array(readFileSync(path));
}

describe('the CV on the desktop', () => {
  it('survives a restart of the application', async () => {
    await clickButton('املأ بمثال توضيحي');
    await desktop.waitFor(
      `return localStorage.getItem('${STORAGE_KEY}')?.includes('محللة بيانات')`,
    );
    await desktop.close();

    desktop = await startDesktop({ home });
    await desktop.restartAt('cv');
    expect(await desktop.waitFor(`return ${nameField}?.value`)).toBe(sampleCv().name);
  });

  it.each(CV_CASES)('prints one A4 page with its text: $template, $lang', async (cvCase) => {
    await clickButton(TEMPLATE_LABELS[cvCase.template]);
    await clickButton(LANGUAGE_LABELS[cvCase.lang]);
    const pdf = await printToPdf(`${cvCase.template}-${cvCase.lang}`);
    expectExampleCvPdf(pdf, cvCase, 'webkit');
    expectPackedFontsEmbedded(pdf);
  });

  it('opens the print dialog with Print to File chosen, as its help says', async () => {
    expect(
      await desktop.execute(`return document.querySelector('.cv-help').textContent`),
    ).toContain('«طباعة إلى ملف» (Print to File)');
    await clickButton('احفظ PDF أو اطبع');
    const end = Date.now() + 30_000;
    let dialog = await desktop.invoke('test_print_dialog');
    while (!(dialog.ok && (dialog.value as { printer: string | null }).printer)) {
      if (Date.now() > end) throw new Error(`no printer chosen: ${JSON.stringify(dialog)}`);
      await new Promise((r) => setTimeout(r, 200));
      dialog = await desktop.invoke('test_print_dialog');
    }
    expect(dialog.value).toEqual({ open: true, printer: 'Print to File' });
    await desktop.invoke('test_print_dialog', { cancel: true });
    await desktop.waitFor(`return document.title === ${JSON.stringify(TITLE)}`);
    expect(await desktop.invoke('test_print_dialog')).toEqual({
      ok: true,
      value: { open: false, printer: null },
    });
  });

  it('answers the print command once the file is written, or with the failure', async () => {
    const path = join(home, 'direct.pdf');
    expect(await desktop.invoke('test_preset_print', { path })).toEqual({ ok: true, value: null });
    expect(await desktop.invoke('print')).toEqual({ ok: true, value: null });
    expect(readFileSync(path).subarray(-32).includes('%%EOF')).toBe(true);

    const unwritable = join(home, 'no-such-folder', 'cv.pdf');
    await desktop.invoke('test_preset_print', { path: unwritable });
    const failed = await desktop.invoke('print');
    expect(failed.ok).toBe(false);
    expect(existsSync(unwritable)).toBe(false);
    // Printing still works afterwards.
    await desktop.invoke('test_preset_print', { path });
    expect(await desktop.invoke('print')).toEqual({ ok: true, value: null });
  });

  it('prints Arabic sentences in an English sheet with the full stop at their end (left)', async () => {
    const summary = 'محللة بيانات بخبرة ثلاث سنوات.';
    await desktop.execute(
      `localStorage.setItem(arguments[0], JSON.stringify(arguments[1]))`,
      STORAGE_KEY,
      { ...sampleCv('en'), summary, certificates: 'شهادة تحليل بيانات.' },
    );
    await desktop.restartAt('cv');
    await desktop.waitFor(`return ${nameField}?.value`);
    const text = pageTexts(await printToPdf('mixed'))
      .join(' ')
      .normalize('NFKC')
      .replace(/\s+/g, ' ');
    // pdftotext reads each line left to right and marks an Arabic run (U+202B … U+202C): the
    // stop stands on the run's left, where a right-to-left sentence ends, not on its right.
    for (const sentence of [summary, 'شهادة تحليل بيانات.']) {
      expect(text).toContain(`.\u202B${sentence.slice(0, -1)}\u202C`);
    }
  });

  it('continues a long CV on a second page', async () => {
    await desktop.execute(
      `localStorage.setItem(arguments[0], JSON.stringify(arguments[1]))`,
      STORAGE_KEY,
      longCv(),
    );
    await desktop.restartAt('cv');
    await desktop.waitFor(`return ${nameField}?.value`);
    expectLongCvPdf(await printToPdf('long'), 'webkit');
  });
});
