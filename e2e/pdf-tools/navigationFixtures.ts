// Documents with bookmarks and links, and encrypted copies made with qpdf.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFNull,
  PDFRef,
  PDFString,
  StandardFonts,
  rgb,
} from '@cantoo/pdf-lib';

export interface OutlineSpec {
  title: string;
  /** Zero-based page, or a web address. */
  to: number | string;
  children?: OutlineSpec[];
}

/** The outline of `outlinedPdf`: three levels, Arabic and Latin titles, one web entry. */
export const OUTLINE: OutlineSpec[] = [
  {
    title: 'الفصل الأول (مقدمة)',
    to: 0,
    children: [
      {
        title: 'Section 1.1',
        to: 1,
        children: [{ title: 'بند ١.١.١ — تفاصيل', to: 2 }],
      },
      { title: 'Section 1.2', to: 3 },
    ],
  },
  {
    title: 'Chapter 2 \\ الخاتمة',
    to: 4,
    children: [{ title: 'الموقع', to: 'https://example.org/nirva' }],
  },
];

/**
 * `count` pages (at least 5) named `${label}1` …, with the outline above and these links:
 * page 1 → page 3 (explicit), page 2 → page 5 (by a named destination), page 5 → page 1
 * (a GoTo action), and a web link on page 1.
 */
export async function outlinedPdf(label: string, count = 6): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const pages = Array.from({ length: count }, (_, i) => {
    const page = doc.addPage([400, 500]);
    page.drawText(`${label}${i + 1}`, { x: 40, y: 440, size: 24, font, color: rgb(0, 0, 0) });
    return page;
  });
  const context = doc.context;
  const fit = (page: number) => context.obj([pages[page]!.ref, PDFName.of('XYZ'), 0, 500, PDFNull]);

  // Named destination "end" → page 5, in the catalogue's name tree.
  const names = context.obj({ Names: [PDFHexString.fromText('end'), fit(4)] });
  doc.catalog.set(PDFName.of('Names'), context.obj({ Dests: context.register(names) }));

  const link = (page: number, rect: number[], target: Record<string, unknown>) => {
    const annot = context.register(
      context.obj({ Type: 'Annot', Subtype: 'Link', Rect: rect, Border: [0, 0, 0], ...target }),
    );
    const node = pages[page]!.node;
    const annots = node.lookupMaybe(PDFName.of('Annots'), PDFArray);
    if (annots) annots.push(annot);
    else node.set(PDFName.of('Annots'), context.obj([annot]));
  };
  link(0, [40, 300, 200, 330], { Dest: fit(2) });
  link(0, [40, 200, 200, 230], {
    A: context.obj({ S: 'URI', URI: PDFString.of('https://example.org/page') }),
  });
  link(1, [40, 300, 200, 330], { Dest: PDFHexString.fromText('end') });
  link(4, [40, 300, 200, 330], { A: context.obj({ S: 'GoTo', D: fit(0) }) });

  const rootRef = context.nextRef();
  const writeLevel = (specs: OutlineSpec[], parent: PDFRef): [PDFRef, PDFRef, number] => {
    const refs = specs.map(() => context.nextRef());
    let shown = 0;
    specs.forEach((spec, at) => {
      const dict = context.obj({}) as PDFDict;
      dict.set(PDFName.of('Title'), PDFHexString.fromText(spec.title));
      dict.set(PDFName.of('Parent'), parent);
      if (at > 0) dict.set(PDFName.of('Prev'), refs[at - 1]!);
      if (at < refs.length - 1) dict.set(PDFName.of('Next'), refs[at + 1]!);
      if (typeof spec.to === 'number') dict.set(PDFName.of('Dest'), fit(spec.to));
      else dict.set(PDFName.of('A'), context.obj({ S: 'URI', URI: PDFString.of(spec.to) }));
      shown += 1;
      if (spec.children?.length) {
        const [first, last, below] = writeLevel(spec.children, refs[at]!);
        dict.set(PDFName.of('First'), first);
        dict.set(PDFName.of('Last'), last);
        dict.set(PDFName.of('Count'), context.obj(below));
        shown += below;
      }
      context.assign(refs[at]!, dict);
    });
    return [refs[0]!, refs[refs.length - 1]!, shown];
  };
  const [first, last, shown] = writeLevel(OUTLINE, rootRef);
  context.assign(
    rootRef,
    context.obj({ Type: 'Outlines', First: first, Last: last, Count: shown }),
  );
  doc.catalog.set(PDFName.of('Outlines'), rootRef);
  return doc.save();
}

export interface Encryption {
  label: string;
  /** qpdf's key length and options after it. */
  args: string[];
}

// The RC4 files are written the way PDF 1.4 writers did, without object streams, so that their
// strings are encrypted one by one.
export const ENCRYPTIONS: Encryption[] = [
  { label: 'RC4-40 (R2)', args: ['40', '--', '--object-streams=disable'] },
  { label: 'RC4-128 (R3)', args: ['128', '--use-aes=n', '--', '--object-streams=disable'] },
  { label: 'AES-128 (R4)', args: ['128', '--use-aes=y'] },
  { label: 'AES-256 (R6)', args: ['256'] },
];

/** The document encrypted by qpdf; an empty user password makes an owner-only lock. */
export function encrypted(
  pdf: Uint8Array,
  encryption: Encryption,
  user: string,
  owner = 'owner-secret',
): Uint8Array {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-lock-'));
  try {
    writeFileSync(join(dir, 'in.pdf'), pdf);
    execFileSync('qpdf', [
      '--allow-weak-crypto',
      '--encrypt',
      user,
      owner,
      ...encryption.args,
      ...(encryption.args.includes('--') ? [] : ['--']),
      join(dir, 'in.pdf'),
      join(dir, 'out.pdf'),
    ]);
    return new Uint8Array(readFileSync(join(dir, 'out.pdf')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export interface JsonOutline {
  title: string;
  /** One-based page in the document, or null. */
  page: number | null;
  children: JsonOutline[];
}

export interface Navigation {
  outline: JsonOutline[];
  /** Per page (one-based), its internal link targets (one-based pages) and web addresses. */
  links: { page: number; to: number | string }[];
  encrypted: boolean;
}

/** Bookmarks and links read back with `qpdf --json`. */
export function readNavigation(pdf: Uint8Array): Navigation {
  const dir = mkdtempSync(join(tmpdir(), 'nirva-nav-'));
  try {
    writeFileSync(join(dir, 'doc.pdf'), pdf);
    const json = JSON.parse(
      execFileSync(
        'qpdf',
        [
          '--json=2',
          '--json-key=pages',
          '--json-key=outlines',
          '--json-key=encrypt',
          '--json-key=qpdf',
          join(dir, 'doc.pdf'),
        ],
        { maxBuffer: 64 * 1024 * 1024 },
      ).toString('utf8'),
    ) as QpdfJson;
    const objects = json.qpdf[1];
    const pageOf = new Map(json.pages.map((page, i) => [page.object, i + 1]));
    const outline = (items: QpdfOutline[]): JsonOutline[] =>
      items.map((item) => ({
        title: item.title,
        page: item.destpageposfrom1 ?? null,
        children: outline(item.kids),
      }));
    const links: Navigation['links'] = [];
    json.pages.forEach((page, i) => {
      const node = objects[`obj:${page.object}`]!.value as Record<string, unknown>;
      const annots = deref(objects, node['/Annots']) as unknown[] | undefined;
      for (const annotRef of annots ?? []) {
        const annot = deref(objects, annotRef) as Record<string, unknown>;
        if (annot['/Subtype'] !== '/Link') continue;
        const action = deref(objects, annot['/A']) as Record<string, unknown> | undefined;
        const dest = deref(objects, annot['/Dest'] ?? action?.['/D']) as unknown[] | undefined;
        if (action?.['/S'] === '/URI') links.push({ page: i + 1, to: textOf(action['/URI']) });
        else links.push({ page: i + 1, to: pageOf.get(dest?.[0] as string) ?? -1 });
      }
    });
    return { outline: outline(json.outlines), links, encrypted: json.encrypt.encrypted };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

interface QpdfOutline {
  title: string;
  destpageposfrom1: number | null;
  kids: QpdfOutline[];
}

interface QpdfJson {
  pages: { object: string }[];
  outlines: QpdfOutline[];
  encrypt: { encrypted: boolean };
  qpdf: [unknown, Record<string, { value?: unknown }>];
}

function deref(objects: QpdfJson['qpdf'][1], value: unknown): unknown {
  if (typeof value === 'string' && / R$/.test(value)) return objects[`obj:${value}`]?.value;
  return value;
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value.replace(/^[ub]:/, '') : '';
}

/**
 * The same file with its encrypted bookmark titles written as literal strings, as many writers
 * do, instead of qpdf's hex strings; padded so that every offset stays right.
 */
export function literalTitles(pdf: Uint8Array): Uint8Array {
  const text = Buffer.from(pdf).toString('latin1');
  const changed = text.replace(/\/Title <([0-9A-Fa-f]*)>/g, (whole, hex: string) => {
    const raw = Buffer.from(hex, 'hex').toString('latin1');
    const literal = `/Title (${raw.replace(/[\\()\r]/g, (c) => (c === '\r' ? '\\r' : `\\${c}`))})`;
    return literal.padEnd(whole.length, ' ');
  });
  return new Uint8Array(Buffer.from(changed, 'latin1'));
}
