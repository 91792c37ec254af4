// Prints the time from submitting a calculator request in the assistant panel (what Enter
// does) to its answer shown in the history, in the real web view of the desktop executable
// (test build, under Xvfb): median and spread of 30 requests.
import { it } from 'vitest';
import { startDesktop } from '../../e2e/desktop/harness';

const ROUNDS = 30;
const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);

it('answers a calculator request', async () => {
  const desktop = await startDesktop({ env: { DBUS_SESSION_BUS_ADDRESS: '' } });
  try {
    const launcher = await desktop.waitFor<Record<string, string>>(
      `return document.querySelector('.qurmo-launch')`,
    );
    await desktop.clickElement(launcher);
    await desktop.waitFor(
      `const f = document.getElementById('qurmo-input'); return !!f && !f.disabled`,
      60_000,
    );
    const times: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      const ms = await desktop.executeAsync<number>(
        `const field = document.getElementById('qurmo-input');
         await new Promise((r) => { const t = () => (field.disabled ? requestAnimationFrame(t) : r()); t(); });
         const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
         setter.call(field, arguments[0]);
         field.dispatchEvent(new Event('input', { bubbles: true }));
         await new Promise((r) => requestAnimationFrame(() => r()));
         const history = document.querySelector('.qurmo-history');
         const before = history.querySelectorAll('.qurmo-entry').length;
         const shown = new Promise((resolve) => {
           const observer = new MutationObserver(() => {
             if (history.querySelectorAll('.qurmo-entry').length > before) {
               observer.disconnect();
               resolve(performance.now());
             }
           });
           observer.observe(history, { childList: true, subtree: true });
         });
         const start = performance.now();
         field.form.requestSubmit();
         return (await shown) - start;`,
        `احسب ${round + 2} * 17 + 3`,
      );
      times.push(ms);
    }
    const s = sorted(times);
    const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))]!.toFixed(1);
    console.log(
      `Enter → answer shown, calculator request, ${ROUNDS} rounds: median ${at(0.5)} ms ` +
        `(min ${s[0]!.toFixed(1)}, p90 ${at(0.9)}, max ${s[s.length - 1]!.toFixed(1)})`,
    );
  } finally {
    await desktop.close();
  }
});
