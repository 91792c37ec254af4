// Prints how the PDF studio copes with large documents in the real web view of the desktop
// build (test build, under Xvfb): intake time and smoothness, memory, and the merge against qpdf.
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'vitest';
import { desktopBinary, startDesktop, type Desktop } from '../../e2e/desktop/harness';
import { imageList, pageInfo, pageTexts } from '../../e2e/pdf-tools/readBack';
import { scannedDocument, textDocument } from './fixtures';
import { cpuMsByProcess } from '../cv-preview/processCpu';
import { findHost, pssByProcess, pssSampler, treePss } from '../../testing/processTree';

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const mib = (kib: number) => (kib / 1024).toFixed(0);
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
/** "1–3, 7" for [1, 2, 3, 7]. */
function ranges(pages: number[]): string {
  const parts: string[] = [];
  for (let i = 0; i < pages.length; i++) {
    let j = i;
    while (j + 1 < pages.length && pages[j + 1] === pages[j]! + 1) j++;
    parts.push(i === j ? `${pages[i]}` : `${pages[i]}–${pages[j]}`);
    i = j;
  }
  return parts.join(', ') || 'none';
}

/** `NIRVA_BENCH_ONLY=text1000,merge` runs only those parts (all by default). */
const only = process.env.NIRVA_BENCH_ONLY?.split(',');
const wanted = (name: string) => !only || only.includes(name);
/** Page-side: whether the count line names `expected` pages and the first tile is in the grid. */
const LISTED = `(document.querySelector('.studio-count')?.textContent ?? '').startsWith(expected + ' ') &&
  !!document.querySelector('[aria-label="صفحات المستند"] > li')`;

/**
 * Page-side: watches frames, the listing, the first screen of thumbnails and the drawing of
 * all of them, then presses the add button. Frame gaps are kept apart for the intake (up to
 * the first screen drawn) and for the drawing that follows.
 */
const START_INTAKE = `
  const [expected] = arguments;
  const bench = (window.__bench = { t0: 0, listed: 0, firstScreen: 0, allDrawn: 0, maxGap: 0,
    gapAt: 0, frames: 0, over100: 0, drawingGap: 0 });
  const onScreenDrawn = () => {
    const tiles = [...document.querySelectorAll('[aria-label="صفحات المستند"] > li')];
    const seen = tiles.filter((t) => {
      const r = t.getBoundingClientRect();
      return r.bottom > 0 && r.top < innerHeight;
    });
    return seen.length > 0 && seen.every((t) => t.querySelector('img.page-tile-thumb'));
  };
  let last = performance.now();
  const frame = () => {
    const now = performance.now();
    const gap = now - last;
    last = now;
    bench.frames++;
    if (!bench.firstScreen) {
      if (gap > 100) bench.over100++;
      if (gap > bench.maxGap) {
        bench.maxGap = gap;
        bench.gapAt = now;
      }
    } else bench.drawingGap = Math.max(bench.drawingGap, gap);
    if (!bench.listed && ${LISTED}) bench.listed = now;
    if (bench.listed && !bench.firstScreen && onScreenDrawn()) bench.firstScreen = now;
    const probe = window.__nirvaStudio;
    if (bench.listed && !bench.allDrawn && probe && probe.thumbnailsTotal > 0 &&
        probe.thumbnailsDrawn >= probe.thumbnailsTotal) bench.allDrawn = now;
    if (!bench.allDrawn || !bench.firstScreen) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const add = document.querySelector('.tool-card button.button-primary');
  bench.t0 = performance.now();
  add.click();
  return true;`;

/** Page-side: scrolls the page from top to bottom in 2 s, one step per frame; the longest gap. */
const FLING = `
  const bottom = document.documentElement.scrollHeight - innerHeight;
  window.scrollTo(0, 0);
  const start = performance.now();
  let last = start;
  let maxGap = 0;
  let frames = 0;
  return await new Promise((done) => {
    const frame = () => {
      const now = performance.now();
      maxGap = Math.max(maxGap, now - last);
      last = now;
      frames++;
      const share = Math.min(1, (now - start) / 2000);
      window.scrollTo(0, share * bottom);
      if (share < 1) requestAnimationFrame(frame);
      else done({ maxGap, frames, ms: now - start });
    };
    requestAnimationFrame(frame);
  });`;

/** Page-side: watches frames and the result block, then presses the merge button. */
const START_EXPORT = `
  const [savedPath] = arguments;
  const bench = (window.__bench = { t0: 0, built: 0, saved: 0, maxGap: 0 });
  let last = performance.now();
  const frame = () => {
    const now = performance.now();
    bench.maxGap = Math.max(bench.maxGap, now - last);
    last = now;
    if (!bench.saved) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const observer = new MutationObserver(() => {
    const now = performance.now();
    if (!bench.built && [...document.querySelectorAll('[role=status]')].some((s) => s.textContent.includes('جاهز: ')))
      bench.built = now;
    if (!bench.saved && [...document.querySelectorAll('[dir=ltr]')].some((e) => e.textContent === savedPath)) {
      bench.saved = now;
      observer.disconnect();
    }
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  const merge = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('الملف المدموج'));
  bench.t0 = performance.now();
  merge.click();
  return true;`;

async function waitForBench(desktop: Desktop, field: string, timeoutMs: number) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const bench = await desktop.execute<Record<string, number>>('return window.__bench');
    if (bench[field]) return bench;
    const error = await desktop.execute<string>(
      `return document.querySelector('[role=alert]')?.textContent ?? ''`,
    );
    if (error) throw new Error(`the studio reported: ${error}`);
    if (Date.now() > end) throw new Error(`no ${field} within ${timeoutMs} ms`);
    await sleep(250);
  }
}

/**
 * Waits until the view has drawn one quiet second (no frame gap over 100 ms), so that the
 * painting of a just-listed grid is not billed to the next measurement; 60 s at most.
 */
const QUIET_VIEW = `
  const start = performance.now();
  let last = start;
  let quietSince = start;
  await new Promise((done) => {
    const frame = () => {
      const now = performance.now();
      if (now - last > 100) quietSince = now;
      last = now;
      if (now - quietSince >= 1000 || now - start > 60000) done();
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  return performance.now() - start;`;

async function settledPss(desktop: Desktop, host: number): Promise<number> {
  await desktop.executeAsync(QUIET_VIEW);
  await sleep(1000);
  return treePss(host);
}

async function intake(
  desktop: Desktop,
  host: number,
  label: string,
  paths: string[],
  pages: number,
  fling = false,
) {
  // Marks the old document: on a busy machine the reload may not have begun when restartAt returns.
  await desktop.execute(`window.__beforeRestart = true`);
  await desktop.restartAt('pdf');
  await desktop.waitFor(`return !window.__beforeRestart && !!window.__nirvaStudio`, 60_000);
  const idle = await settledPss(desktop, host);
  const idleByProcess = pssByProcess(host);
  await desktop.invoke('test_preset_dialog', { open: paths });
  const sampler = pssSampler(host);
  // CPU time too: on a busy machine it says what the wall clock cannot.
  const cpu = () => {
    const all = cpuMsByProcess(desktop.home);
    return Object.entries(all).reduce(
      (sum, [name, ms]) => sum + (name === 'WebKitWebDriver' ? 0 : ms),
      0,
    );
  };
  const cpu0 = cpu();
  await desktop.execute(START_INTAKE, pages);
  await waitForBench(desktop, 'listed', 1_800_000);
  const cpuListed = cpu() - cpu0;
  const bench = await waitForBench(desktop, 'firstScreen', 1_800_000);
  const cpuFirst = cpu() - cpu0;
  const listed = (bench.listed! - bench.t0!) / 1000;
  const firstScreen = (bench.firstScreen! - bench.listed!) / 1000;
  const tiles = await desktop.execute<number>(
    `return document.querySelectorAll('[aria-label="صفحات المستند"] > li').length`,
  );
  console.log(
    `${label}: listed in ${listed.toFixed(2)} s; first screen of thumbnails ${firstScreen.toFixed(2)} s later; ` +
      `${tiles} tiles in the document; longest frame gap ${bench.maxGap!.toFixed(0)} ms, ending ` +
      `${((bench.gapAt! - bench.t0!) / 1000).toFixed(2)} s after the choice; ${bench.over100} gaps > 100 ms ` +
      `over ${bench.frames} frames; CPU time of the tree (all processes together, polled every 250 ms) ` +
      `${(cpuListed / 1000).toFixed(2)} s to the listing, ${(cpuFirst / 1000).toFixed(2)} s to the first screen`,
  );
  let allDrawn: number | undefined;
  if (pages <= 100) {
    const drawn = await waitForBench(desktop, 'allDrawn', 120_000);
    const cpuAll = cpu() - cpu0;
    allDrawn = (drawn.allDrawn! - drawn.t0!) / 1000;
    console.log(
      `${label}: every thumbnail drawn ${allDrawn.toFixed(2)} s after the choice; longest frame gap ` +
        `while drawing ${drawn.drawingGap!.toFixed(0)} ms; CPU time of the tree ${(cpuAll / 1000).toFixed(2)} s`,
    );
    // With nothing left to draw, a fling costs only the showing of thumbnails already drawn.
    await desktop.executeAsync(QUIET_VIEW);
    const shown = await desktop.executeAsync<{ maxGap: number; frames: number; ms: number }>(FLING);
    console.log(
      `${label}: fling with every thumbnail drawn, longest frame gap ${shown.maxGap.toFixed(0)} ms ` +
        `over ${shown.frames} frames in ${(shown.ms / 1000).toFixed(2)} s`,
    );
  }
  let flingGap: number | undefined;
  let afterScroll: number | undefined;
  if (fling) {
    await desktop.executeAsync(QUIET_VIEW);
    const result = await desktop.executeAsync<{ maxGap: number; frames: number; ms: number }>(
      FLING,
    );
    flingGap = result.maxGap;
    // The last pages' thumbnails, drawn once the scroll has settled.
    const t0 = Date.now();
    await desktop.waitFor(
      `return !!document.querySelector('[data-pos="${pages - 1}"] img.page-tile-thumb')`,
      120_000,
    );
    const lastDrawn = (Date.now() - t0) / 1000;
    afterScroll = await settledPss(desktop, host);
    const probe = await desktop.execute<Record<string, number>>(
      `const p = window.__nirvaStudio; return { thumbs: p.thumbnailBytes, count: p.thumbnailCount,
         documents: p.documentBytes, opened: p.documentsOpened, decoded: p.decodedBytes }`,
    );
    console.log(
      `${label}: fling from top to bottom in ${(result.ms / 1000).toFixed(2)} s, longest frame gap ` +
        `${result.maxGap.toFixed(0)} ms over ${result.frames} frames; last page drawn ${lastDrawn.toFixed(2)} s ` +
        `after the fling; thumbnail cache ${(probe.thumbs! / 2 ** 20).toFixed(1)} MiB in ${probe.count} ` +
        `thumbnails (${(probe.decoded! / 2 ** 20).toFixed(1)} MiB of them decoded ahead), ` +
        `${(probe.documents! / 2 ** 20).toFixed(1)} MiB handed to PDF.js, document opened ` +
        `${probe.opened} times; tree PSS after scrolling ${mib(afterScroll)} MiB (+${mib(afterScroll - idle)})`,
    );
    const growth = Object.entries(pssByProcess(host))
      .map(([name, kib]) => `${name} ${mib(kib)} MiB (+${mib(kib - (idleByProcess[name] ?? 0))})`)
      .join(', ');
    console.log(`${label}: PSS after scrolling by process: ${growth}`);
  }
  const peak = sampler.stop();
  console.log(
    `${label}: tree PSS idle ${mib(idle)} MiB, peak ${mib(peak)} MiB (+${mib(peak - idle)})`,
  );
  return {
    listed,
    firstScreen,
    maxGap: bench.maxGap!,
    idle,
    peak,
    allDrawn,
    flingGap,
    afterScroll,
  };
}

function qpdfMerge(paths: string[], out: string): number {
  const t0 = performance.now();
  execFileSync('qpdf', ['--empty', '--pages', ...paths, '--', out]);
  return performance.now() - t0;
}

it('measures intake and merge in the desktop window', async () => {
  const desktop = await startDesktop();
  try {
    await desktop.restartAt('pdf');
    const host = findHost(desktopBinary, desktop.home);
    const write = async (name: string, bytes: Promise<Uint8Array>) => {
      const path = join(desktop.home, name);
      writeFileSync(path, await bytes);
      return path;
    };
    const size = (path: string) => statSync(path).size;
    const documents = {
      text100: ['100 text pages', () => textDocument(100), 100],
      scan100: ['100 scanned pages', () => scannedDocument(100), 100],
      text1000: ['1000 text pages', () => textDocument(1000), 1000],
      scan1000: ['1000 scanned pages', () => scannedDocument(1000), 1000],
    } as const;
    const intakes: Partial<Record<keyof typeof documents, Awaited<ReturnType<typeof intake>>>> = {};
    const inputKibOf: Partial<Record<keyof typeof documents, number>> = {};
    for (const [name, [label, make, pages]] of Object.entries(documents)) {
      if (!wanted(name)) continue;
      const path = await write(`${name}.pdf`, make());
      console.log(`${label}: ${(size(path) / 1e6).toFixed(1)} MB`);
      inputKibOf[name as keyof typeof documents] = size(path) / 1024;
      intakes[name as keyof typeof documents] = await intake(
        desktop,
        host,
        label,
        [path],
        pages,
        pages === 1000,
      );
    }
    const verdict = (ok: boolean) => (ok ? 'met' : 'MISSED');
    const targets: string[] = [];
    const { text100: t100, text1000: t1000, scan1000: s1000 } = intakes;
    for (const [label, run, limit] of [
      ['1000 text pages', t1000, 1.0],
      ['1000 scanned pages', s1000, 1.5],
    ] as const)
      if (run)
        targets.push(
          `${label} listed ≤ ${limit.toFixed(1)} s: ${verdict(run.listed <= limit)} (${run.listed.toFixed(2)} s)`,
        );
    for (const [name, run] of Object.entries(intakes))
      targets.push(
        `${name}: first screen drawn ≤ 1.0 s after listing: ${verdict(run.firstScreen <= 1)} (${run.firstScreen.toFixed(2)} s)`,
        `${name}: no frame gap > 100 ms in the intake: ${verdict(run.maxGap <= 100)} (${run.maxGap.toFixed(0)} ms)`,
      );
    if (t100?.allDrawn !== undefined)
      targets.push(
        `100 text pages fully drawn ≤ 2.0 s: ${verdict(t100.allDrawn <= 2)} (${t100.allDrawn.toFixed(2)} s)`,
      );
    for (const [name, run] of Object.entries(intakes))
      if (run.flingGap !== undefined)
        targets.push(
          `${name}: no frame gap > 100 ms in a fling: ${verdict(run.flingGap <= 100)} (${run.flingGap.toFixed(0)} ms)`,
        );
    if (s1000?.afterScroll !== undefined) {
      const allowed = s1000.idle + inputKibOf.scan1000! + 150 * 1024;
      targets.push(
        `PSS after scrolling the 1000 scans ≤ idle + input + 150 MiB: ${verdict(s1000.afterScroll <= allowed)} ` +
          `(${mib(s1000.afterScroll)} MiB of ${mib(allowed)} MiB allowed)`,
      );
    }
    if (!wanted('merge')) {
      console.log(`targets:\n${targets.join('\n')}`);
      return;
    }

    // The merge: five files, 500 pages, three of text and two of scans.
    const parts = [
      await write('merge-a.pdf', textDocument(100, 'file-a')),
      await write('merge-b.pdf', scannedDocument(100)),
      await write('merge-c.pdf', textDocument(100, 'file-c')),
      await write('merge-d.pdf', scannedDocument(100)),
      await write('merge-e.pdf', textDocument(100, 'file-e')),
    ];
    const inputKib = parts.reduce((sum, p) => sum + size(p), 0) / 1024;
    await intake(desktop, host, '500 pages from 5 files', parts, 500);
    // The merge is timed with the thumbnails at rest.
    await desktop.waitFor(
      `const p = window.__nirvaStudio; return p.thumbnailsDrawn >= p.thumbnailsTotal`,
      1_800_000,
    );
    const idle = await settledPss(desktop, host);
    const saved = join(desktop.home, 'merged.pdf');
    await desktop.invoke('test_preset_dialog', { save: saved });
    const sampler = pssSampler(host);
    await desktop.execute(START_EXPORT, saved);
    const bench = await waitForBench(desktop, 'saved', 1_800_000);
    const peak = sampler.stop();
    const exportMs = bench.saved! - bench.t0!;
    const output = new Uint8Array(readFileSync(saved));
    const written = pageInfo(output).length;
    const imagePages = imageList(output).map((image) => image.page);
    const scans = imagePages.length;
    // Pages 101–200 and 301–400 are the scans: each must carry its own image.
    const expected = [...Array(100).keys()]
      .flatMap((i) => [101 + i, 301 + i])
      .sort((a, b) => a - b);
    const right = JSON.stringify(imagePages) === JSON.stringify(expected);
    console.log(
      `saved file: ${output.length} bytes, ${written} pages, ${scans} images` +
        (right
          ? ''
          : ` — WRONG CONTENT: images on pages ${ranges(imagePages)} (expected 101–200, 301–400)`),
    );
    if (!right) {
      // Which file each block of 100 pages came from: text files name themselves on each page.
      const texts = pageTexts(output);
      console.log(
        [1, 101, 201, 301, 401]
          .map(
            (n) =>
              `page ${n}: ${texts[n - 1]?.split('\n')[0]?.slice(0, 30) || '(no text: a scan)'}`,
          )
          .join('; '),
      );
    }
    const qpdfRuns = [0, 1, 2].map((i) => qpdfMerge(parts, join(desktop.home, `qpdf-${i}.pdf`)));
    const qpdfMs = median(qpdfRuns);
    console.log(
      `merge of 500 pages (${(inputKib / 1024).toFixed(1)} MiB in, ${(size(saved) / 1e6).toFixed(1)} MB out): ` +
        `built in ${((bench.built! - bench.t0!) / 1000).toFixed(2)} s, saved in ${(exportMs / 1000).toFixed(2)} s; ` +
        `qpdf --empty --pages: median ${(qpdfMs / 1000).toFixed(2)} s of ${qpdfRuns.map((x) => (x / 1000).toFixed(2)).join(', ')}; ` +
        `ratio ${(exportMs / qpdfMs).toFixed(2)}×; longest frame gap ${bench.maxGap!.toFixed(0)} ms; ` +
        `tree PSS idle ${mib(idle)} MiB, peak ${mib(peak)} MiB (+${mib(peak - idle)}, ${((peak - idle) / inputKib).toFixed(2)}× the input)`,
    );

    targets.push(
      `merge ≤ 2× qpdf: ${verdict(exportMs <= 2 * qpdfMs)} (${(exportMs / qpdfMs).toFixed(2)}×)`,
      `merge peak ≤ 2× input above idle: ${verdict(peak - idle <= 2 * inputKib)} ` +
        `(+${mib(peak - idle)} MiB for ${mib(inputKib)} MiB in)`,
    );
    console.log(`targets:\n${targets.join('\n')}`);
  } finally {
    await desktop.close();
  }
});
