// The assistant's folders form a stack: each may import only from its own folder
// and the ones below it, so no part of the language engine or the data ever
// reaches up into the runtime or the panel.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const ROOT = import.meta.dirname;
// Lowest first.
const LAYERS = ['text', 'data', 'tools', 'engine', 'runtime', 'panel'] as const;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

function layerOf(path: string): string | undefined {
  const inside = relative(ROOT, path);
  if (inside.startsWith('..')) return undefined;
  return inside.split('/')[0];
}

function relativeImports(source: string): string[] {
  const found: string[] = [];
  for (const match of source.matchAll(/(?:from\s+|import\()\s*['"](\.{1,2}\/[^'"]+)['"]/g)) {
    found.push(match[1] as string);
  }
  return found;
}

describe('assistant folders', () => {
  it('holds only folders with a place in the stack', () => {
    const folders = readdirSync(ROOT, { withFileTypes: true })
      .filter((entry) => entry.isDirectory())
      .map((entry) => entry.name);
    expect(folders.filter((name) => !(LAYERS as readonly string[]).includes(name))).toEqual([]);
  });

  it('imports only downwards', () => {
    const upward: string[] = [];
    for (const file of sourceFiles(ROOT)) {
      const own = layerOf(file);
      const ownRank = LAYERS.indexOf(own as (typeof LAYERS)[number]);
      if (ownRank < 0) continue;
      for (const spec of relativeImports(readFileSync(file, 'utf8'))) {
        const target = layerOf(resolve(dirname(file), spec));
        if (target === undefined) continue;
        if (LAYERS.indexOf(target as (typeof LAYERS)[number]) > ownRank) {
          upward.push(`${relative(ROOT, file)} → ${spec}`);
        }
      }
    }
    expect(upward).toEqual([]);
  });

  it('leaves the panel to the app: nothing else outside the assistant imports it', () => {
    const uiRoot = resolve(ROOT, '..');
    const panel = join(ROOT, 'panel');
    const app = join(uiRoot, 'app');
    const reaching: string[] = [];
    for (const file of sourceFiles(uiRoot)) {
      if (file.startsWith(ROOT + '/') || file.startsWith(app + '/')) continue;
      for (const spec of relativeImports(readFileSync(file, 'utf8'))) {
        const target = resolve(dirname(file), spec);
        if (target === panel || target.startsWith(panel + '/')) {
          reaching.push(`${relative(uiRoot, file)} → ${spec}`);
        }
      }
    }
    expect(reaching).toEqual([]);
  });
});
