// Prints how long the page takes to read and write a 50 MB file through the bridge of the real
// desktop executable (test build, under Xvfb): median of several rounds each way.
import { randomBytes } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'vitest';
import { startDesktop } from '../../e2e/desktop/harness';

const SIZE = 50 * 1024 * 1024;
const ROUNDS = 5;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]!;

it('reads and writes 50 MB through the bridge', async () => {
  const desktop = await startDesktop();
  try {
    const source = join(desktop.home, 'big.bin');
    const target = join(desktop.home, 'copy.bin');
    const bytes = randomBytes(SIZE);
    writeFileSync(source, bytes);
    await desktop.invoke('test_preset_dialog', { open: [source] });
    await desktop.invoke('dialog_open', {});
    await desktop.invoke('test_preset_dialog', { save: target });
    await desktop.invoke('dialog_save', { defaultPath: 'copy.bin' });

    const reads: number[] = [];
    const writes: number[] = [];
    for (let i = 0; i < ROUNDS; i++) {
      const timing = await desktop.executeAsync<{ read: number; write: number; length: number }>(
        `const b = window.__NIRVA_BRIDGE__;
         const t0 = performance.now();
         const data = await b.readFile(arguments[0]);
         const t1 = performance.now();
         await b.writeFile(arguments[1], data);
         const t2 = performance.now();
         return { read: t1 - t0, write: t2 - t1, length: data.length };`,
        source,
        target,
      );
      if (timing.length !== SIZE) throw new Error(`read ${timing.length} bytes`);
      reads.push(timing.read);
      writes.push(timing.write);
    }
    if (!readFileSync(target).equals(bytes)) throw new Error('the written copy differs');
    console.log(
      `50 MiB through the bridge, median of ${ROUNDS}: readFile ${median(reads).toFixed(0)} ms, ` +
        `writeFile ${median(writes).toFixed(0)} ms (reads ${reads.map((x) => x.toFixed(0)).join(', ')}; ` +
        `writes ${writes.map((x) => x.toFixed(0)).join(', ')})`,
    );
  } finally {
    await desktop.close();
  }
});
