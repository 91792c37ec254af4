// Memory of the desktop executable's whole process tree (host, web and network processes).
import { readFileSync, readdirSync, readlinkSync, realpathSync } from 'node:fs';

function readKib(path: string, field: string): number {
  try {
    const match = readFileSync(path, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

const pids = () =>
  readdirSync('/proc')
    .filter((e) => /^\d+$/.test(e))
    .map(Number);

/** The host process started from `binary` whose HOME is `home`. */
export function findHost(binary: string, home: string): number {
  const exe = realpathSync(binary);
  for (const pid of pids()) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== exe) continue;
      const environ = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      if (environ.includes(`HOME=${home}`)) return pid;
    } catch {
      // gone, or not ours
    }
  }
  throw new Error(`no ${binary} running with HOME=${home}`);
}

/** The process and every process below it. */
export function descendants(root: number): number[] {
  const parentOf = new Map<number, number>();
  for (const pid of pids()) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parentOf.set(pid, Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // gone already
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++)
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  return tree;
}

/** Proportional set size of the tree in KiB. */
export const treePss = (root: number): number =>
  descendants(root).reduce((sum, pid) => sum + readKib(`/proc/${pid}/smaps_rollup`, 'Pss'), 0);

/** The tree's PSS in KiB by process name ("WebKitWebProces", "WebKitNetworkPr", ...). */
export function pssByProcess(root: number): Record<string, number> {
  const byName: Record<string, number> = {};
  for (const pid of descendants(root)) {
    let name: string;
    try {
      name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
    } catch {
      continue;
    }
    byName[name] = (byName[name] ?? 0) + readKib(`/proc/${pid}/smaps_rollup`, 'Pss');
  }
  return byName;
}

/** Samples the tree's PSS every `everyMs` until stopped; gives the peak. */
export function pssSampler(root: number, everyMs = 100) {
  let peak = treePss(root);
  const timer = setInterval(() => {
    peak = Math.max(peak, treePss(root));
  }, everyMs);
  return {
    stop(): number {
      clearInterval(timer);
      peak = Math.max(peak, treePss(root));
      return peak;
    },
  };
}
