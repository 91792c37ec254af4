// Starts each program several times from cold (a new process and a fresh HOME each time),
// takes the time from spawn to "painted" on stderr, then, after the page has settled, the
// resident and proportional set sizes of the whole process tree (host, web and network
// processes). Programs alternate so that drift affects all alike.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const runs = Number(process.argv[2] ?? 9);
const settleMs = 3000;
const programs = [
  { name: 'nirva-desktop', command: 'build/bench/nirva-desktop', args: [], fonts: true },
  {
    name: 'floor, acceleration NEVER (as the app)',
    command: 'build/bench/floor/floor',
    args: ['--never'],
  },
  // NIRVA_STARTUP_QUICK=1 leaves this one out, for quicker rounds while trying changes.
  ...(process.env.NIRVA_STARTUP_QUICK
    ? []
    : [{ name: 'floor, engine default', command: 'build/bench/floor/floor', args: [] }]),
];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const nowMs = () => performance.timeOrigin + performance.now();
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
// Linear interpolation between the closest ranks.
function quantile(xs, q) {
  const s = sorted(xs);
  const at = (s.length - 1) * q;
  const low = Math.floor(at);
  return s[low] + (s[Math.min(low + 1, s.length - 1)] - s[low]) * (at - low);
}
const spread = (xs, digits = 0) =>
  `median ${median(xs).toFixed(digits)} (min ${Math.min(...xs).toFixed(digits)}, ` +
  `IQR ${quantile(xs, 0.25).toFixed(digits)}–${quantile(xs, 0.75).toFixed(digits)}, ` +
  `max ${Math.max(...xs).toFixed(digits)})`;
const mib = (kib) => (kib / 1024).toFixed(1);

function readKib(path, field) {
  try {
    const match = readFileSync(path, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

function descendants(root) {
  const parentOf = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parentOf.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone already
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// CPU time (user + system) each process of the tree has used so far, in ms, by process name.
// Far less sensitive to a busy machine than the wall-clock figures.
const ticksPerSecond = 100;
function cpuOf(root) {
  const byName = {};
  for (const pid of descendants(root)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ms = ((Number(fields[11]) + Number(fields[12])) * 1000) / ticksPerSecond;
      byName[name] = (byName[name] ?? 0) + ms;
    } catch {
      // gone already
    }
  }
  return byName;
}

function memoryOf(root) {
  const processes = descendants(root).map((pid) => {
    let name = '?';
    try {
      name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {}
    return {
      pid,
      name,
      rss: readKib(`/proc/${pid}/status`, 'VmRSS'),
      pss: readKib(`/proc/${pid}/smaps_rollup`, 'Pss'),
    };
  });
  return {
    processes,
    rss: processes.reduce((s, p) => s + p.rss, 0),
    pss: processes.reduce((s, p) => s + p.pss, 0),
  };
}

async function startOnce(program) {
  const home = mkdtempSync(join(tmpdir(), 'nirva-bench-'));
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
  };
  const started = nowMs();
  const child = spawn(program.command, program.args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const stampOf = (what) => {
    const m = log.match(new RegExp(`: ${what} at (\\d+) ns`));
    return m ? Number(BigInt(m[1]) / 1000n) / 1000 - started : NaN;
  };
  // The application reports its paint in the web fonts after its first paint; the floor has none.
  const waitFor = (what) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`${program.name}: no "${what}" in 60 s\n${log}`)),
        60_000,
      );
      const check = () => {
        if (Number.isNaN(stampOf(what))) return;
        clearTimeout(timer);
        child.stderr.off('data', check);
        resolve();
      };
      child.stderr.on('data', check);
      child.once('exit', (code) => reject(new Error(`${program.name} exited (${code})\n${log}`)));
      check();
    });
  child.stderr.on('data', (chunk) => (log += chunk));
  try {
    await waitFor('painted');
    const cpuAtPaint = cpuOf(child.pid);
    if (program.fonts) {
      await waitFor('fonts painted');
      await waitFor('interactive');
    }
    await sleep(settleMs);
    const page = log.match(/page painted (\d+) ms/);
    return {
      startupMs: stampOf('painted'),
      webCpuMs: cpuAtPaint.WebKitWebProces ?? NaN,
      treeCpuMs: Object.values(cpuAtPaint).reduce((sum, ms) => sum + ms, 0),
      fontsMs: stampOf('fonts painted'),
      interactiveMs: stampOf('interactive'),
      hostStartedMs: stampOf('host started'),
      loadingMs: stampOf('loading'),
      pageMs: page ? Number(page[1]) : NaN,
      ...memoryOf(child.pid),
    };
  } finally {
    const tree = descendants(child.pid);
    child.kill('SIGTERM');
    await Promise.race([new Promise((r) => child.once('exit', r)), sleep(3000)]);
    for (const pid of tree.slice(1)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {}
    }
    rmSync(home, { recursive: true, force: true });
  }
}

const results = new Map(programs.map((p) => [p.name, []]));
for (let run = 0; run < runs; run++) {
  for (const program of programs) results.get(program.name).push(await startOnce(program));
}

console.log(
  `Start-up and memory, ${runs} cold starts each (new process, fresh HOME), ${settleMs} ms settle`,
);
const summary = new Map();
for (const program of programs) {
  const rows = results.get(program.name);
  const startup = rows.map((r) => r.startupMs);
  const byPss = [...rows].sort((a, b) => a.pss - b.pss)[Math.floor(rows.length / 2)];
  const s = {
    startup: median(startup),
    rss: median(rows.map((r) => r.rss)),
    pss: median(rows.map((r) => r.pss)),
  };
  summary.set(program.name, s);
  const med = (key) => median(rows.map((r) => r[key]));
  const steps =
    (Number.isNaN(med('hostStartedMs'))
      ? ''
      : `  medians of the steps: GTK up at ${med('hostStartedMs').toFixed(0)} ms, ` +
        `page load started at ${med('loadingMs').toFixed(0)} ms\n`) +
    (Number.isNaN(med('pageMs'))
      ? ''
      : `  page's own navigation start → painted: median ${med('pageMs').toFixed(0)} ms\n`);
  const fonts = program.fonts
    ? `  spawn → painted in its web fonts: ${spread(rows.map((r) => r.fontsMs))} ms\n` +
      `  spawn → interactive (React's handlers attached; input before then is held): ` +
      `${spread(rows.map((r) => r.interactiveMs))} ms\n`
    : '';
  console.log(
    `\n${program.name}\n${steps}  spawn → painted: ${spread(startup)} ms\n${fonts}` +
      `  CPU used by the paint (read when it is reported): web process ` +
      `${spread(rows.map((r) => r.webCpuMs))} ms, whole tree ${spread(rows.map((r) => r.treeCpuMs))} ms\n` +
      `  whole tree: RSS ${mib(s.rss)} MiB, PSS ${mib(s.pss)} MiB (medians)\n` +
      `  median run: ${byPss.processes.map((p) => `${p.name} RSS ${mib(p.rss)} / PSS ${mib(p.pss)}`).join('; ')}`,
  );
}

const [appRows, floorRows] = programs.slice(0, 2).map((p) => results.get(p.name));
// Each start of the application is paired with the floor start that followed it.
const paired = (key) => appRows.map((r, i) => r[key] / floorRows[i].startupMs);
const app = summary.get(programs[0].name);
const floor = summary.get(programs[1].name);
const floorDefault = programs[2] && summary.get(programs[2].name);
const fontsMedian = median(appRows.map((r) => r.fontsMs));
const interactiveMedian = median(appRows.map((r) => r.interactiveMs));
const size = (p) => statSync(p).size;
const executable = size('build/bench/nirva-desktop');
const extension = size('build/bench/nirva-desktop-extensions/libnirva_file_channel.so');
const packed = size('build/bench/packed/assets.br') - 1;
console.log(`
Against the floor with the same acceleration policy (NEVER), ratio of the medians; per pair:
  first paint: ${(app.startup / floor.startup).toFixed(2)} × the floor (target ≤ 1.15); per pair ${spread(paired('startupMs'), 2)}
  paint in the web fonts: ${(fontsMedian / floor.startup).toFixed(2)} × the floor's paint (target ≤ 1.25); per pair ${spread(paired('fontsMs'), 2)}
  interactive: ${(interactiveMedian / floor.startup).toFixed(2)} × the floor's paint; per pair ${spread(paired('interactiveMs'), 2)}
  PSS: ${mib(app.pss - floor.pss)} MiB above the floor (target ≤ 27 MiB)
${floorDefault ? `Against the engine's default floor: painted ${(app.startup / floorDefault.startup).toFixed(2)} ×, PSS ${mib(app.pss - floorDefault.pss)} MiB\n` : ''}Sizes:
  executable (stripped, assets inside): ${(executable / 1048576).toFixed(2)} MiB (${executable} bytes)
  file-channel web extension: ${(extension / 1024).toFixed(0)} KiB
  packed assets, brotli total: ${(packed / 1048576).toFixed(2)} MiB (${packed} bytes)
  executable + extension: ${((executable + extension) / 1048576).toFixed(2)} MiB (target < 8 MB)`);
