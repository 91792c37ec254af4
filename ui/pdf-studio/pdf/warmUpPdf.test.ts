// The warm-up page must be a sound PDF: PDF.js would mend a broken cross-reference table in
// silence, and the faces it names are the point of drawing it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, expect, it } from 'vitest';
import { warmUpPdf } from './warmUpPdf';

const dir = mkdtempSync(join(tmpdir(), 'nirva-warm-up-'));
const file = join(dir, 'warm-up.pdf');
writeFileSync(file, warmUpPdf());
afterAll(() => rmSync(dir, { recursive: true, force: true }));

it('passes qpdf --check without a warning', () => {
  const report = execFileSync('qpdf', ['--check', file], { encoding: 'utf8' });
  expect(report).toContain('No syntax or stream encoding errors found');
  expect(report).not.toMatch(/WARNING/i);
});

it('names Helvetica, Times and Courier, none of them embedded', () => {
  const rows = execFileSync('pdffonts', [file], { encoding: 'utf8' }).split('\n').slice(2);
  const fonts = rows.filter(Boolean).map((row) => row.split(/\s+/));
  expect(fonts.map(([name]) => name)).toEqual(['Helvetica', 'Times-Roman', 'Courier']);
  // The "emb" column.
  for (const columns of fonts) expect(columns[columns.length - 5]).toBe('no');
});
