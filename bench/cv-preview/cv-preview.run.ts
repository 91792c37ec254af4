// Prints how long the CV preview takes to show a keystroke typed into the name field, in the
// real web view of the desktop executable (test build, under Xvfb), with the example CV loaded:
// median and worst of 50 real keystrokes (WebDriver), each timed in the page from the key's
// event to the first frame drawn after the preview's text changed, split into the script part
// (key event to the changed preview) and the frame part; and the CPU time per keystroke of the
// web process and the host, which says more than the wall clock on a busy machine.
import { loadavg } from 'node:os';
import { it } from 'vitest';
import { startDesktop } from '../../e2e/desktop/harness';
import { cpuMsByProcess } from './processCpu';

const KEYSTROKES = 50;
const WARM_UP = 5;
const LETTERS = 'abcdefghijklmnopqrstuvwxyz';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;
const ms = (x: number) => `${x.toFixed(0)} ms`;

interface Sample {
  total: number;
  script: number;
}

it('times keystrokes in the name field until the preview shows them', async () => {
  const desktop = await startDesktop();
  try {
    await desktop.restartAt('cv');
    await desktop.waitFor(
      `const b = [...document.querySelectorAll('button')]
         .find((b) => b.textContent.trim() === 'املأ بمثال توضيحي');
       if (!b) return false;
       b.click();
       return true;`,
    );
    const field = await desktop.waitFor<Record<string, string>>(
      `const input = [...document.querySelectorAll('label')]
         .find((l) => l.firstElementChild?.textContent === 'الاسم الكامل')?.querySelector('input');
       if (!input || input.value === '') return false;
       const preview = document.querySelector('[aria-label="معاينة السيرة"]');
       const probe = { start: -1, samples: [] };
       window.__cvPreviewProbe = probe;
       input.addEventListener('keydown', (event) => { probe.start = event.timeStamp; }, true);
       // The frame that shows the change: the animation frame after the preview's text moved,
       // then the task after that frame was drawn.
       new MutationObserver(() => {
         if (probe.start < 0) return;
         const start = probe.start;
         probe.start = -1;
         const changed = performance.now();
         requestAnimationFrame(() => {
           const channel = new MessageChannel();
           channel.port1.onmessage = () =>
             probe.samples.push({ total: performance.now() - start, script: changed - start });
           channel.port2.postMessage(null);
         });
       }).observe(preview, { subtree: true, childList: true, characterData: true });
       return input;`,
    );

    const typeOne = async (i: number) => {
      await desktop.typeInto(field, LETTERS[i % LETTERS.length]!);
      await desktop.waitFor(`return window.__cvPreviewProbe.samples.length > ${i}`, 10_000);
    };
    for (let i = 0; i < WARM_UP; i++) await typeOne(i);
    const cpuBefore = cpuMsByProcess(desktop.home);
    for (let i = WARM_UP; i < WARM_UP + KEYSTROKES; i++) await typeOne(i);
    const cpuAfter = cpuMsByProcess(desktop.home);

    const samples = (
      await desktop.execute<Sample[]>(`return window.__cvPreviewProbe.samples`)
    ).slice(WARM_UP);
    const shown = await desktop.execute<string>(
      `return document.querySelector('[aria-label="معاينة السيرة"] .cv-name').textContent`,
    );
    const typed = Array.from({ length: WARM_UP + KEYSTROKES }, (_, i) => LETTERS[i % 26]).join('');
    if (!shown.endsWith(typed)) throw new Error(`the preview shows "${shown}"`);

    const totals = samples.map((s) => s.total);
    const cpu = (name: string) => ms(((cpuAfter[name] ?? 0) - (cpuBefore[name] ?? 0)) / KEYSTROKES);
    console.log(
      [
        `CV preview after a keystroke in the name field (example CV, ${KEYSTROKES} keystrokes ` +
          `after ${WARM_UP} warm-up; load average ${loadavg()[0]!.toFixed(1)}):`,
        `  key to preview shown: median ${ms(median(totals))}, worst ${ms(Math.max(...totals))}`,
        `  script part (key event to changed preview): median ${ms(median(samples.map((s) => s.script)))}, ` +
          `worst ${ms(Math.max(...samples.map((s) => s.script)))}`,
        `  CPU per keystroke: web process ${cpu('WebKitWebProces')}, host ${cpu('nirva-desktop')}, ` +
          `network process ${cpu('WebKitNetworkPr')}`,
        `  all (ms): ${totals.map((t) => t.toFixed(0)).join(' ')}`,
      ].join('\n'),
    );
  } finally {
    await desktop.close();
  }
});
