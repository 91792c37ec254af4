// Median time of agent_save end to end: from the page's __NIRVA_BRIDGE__.invoke in the real
// desktop executable, through the bridge, to the host's write and back. Prints figures only.
import { it } from 'vitest';
import { startDesktop } from '../../e2e/desktop/harness';

const sizes = [
  { label: '10 KB', bytes: 10_000, runs: 50 },
  { label: '1 MB', bytes: 1_000_000, runs: 15 },
  { label: '4 MB', bytes: 4_000_000, runs: 9 },
];

it('agent_save through the bridge', async () => {
  const desktop = await startDesktop();
  try {
    console.log(`agent_save end to end from the page (HOME ${desktop.home})`);
    console.log('record   runs    save median       save max');
    for (const size of sizes) {
      // The record is built in the page, so only the bridge and the host are timed.
      const times = await desktop.executeAsync<number[]>(
        `const [bytes, runs] = arguments;
         const head = '{"values":{"nirva-agent-notes":"';
         const tail = '"},"mode":"fallback","modeAuto":true,"model":"","allowed":[]}';
         const json = head + 'x'.repeat(bytes - head.length - tail.length) + tail;
         const times = [];
         for (let i = 0; i < runs; i++) {
           const start = performance.now();
           await window.__NIRVA_BRIDGE__.invoke('agent_save', { json });
           times.push(performance.now() - start);
         }
         return times;`,
        size.bytes,
        size.runs,
      );
      const sorted = [...times].sort((a, b) => a - b);
      const middle = Math.floor(sorted.length / 2);
      const median =
        sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
      console.log(
        `${size.label.padEnd(6)} ${String(size.runs).padStart(6)} ${median.toFixed(3).padStart(11)} ms ${sorted.at(-1)!.toFixed(3).padStart(11)} ms`,
      );
    }
  } finally {
    await desktop.close();
  }
});
