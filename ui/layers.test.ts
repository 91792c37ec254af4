// The front end's folders form a stack: the root (app) sits on the tools and the
// assistant, which sit on the shared pieces, the platform bridge and the product
// settings. A folder imports only from itself and the floors below it, and the
// tools never import each other.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const UI = import.meta.dirname;
// Lowest floor first; folders on one floor may not import each other.
const FLOORS: readonly (readonly string[])[] = [
  ['config'],
  ['platform'],
  ['tools-common'],
  ['assistant', 'pdf-studio', 'cv-builder'],
  ['app'],
];
const ROOT_FILES = 5; // main.tsx and the other entry files sit above everything

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'public' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

function relativeImports(source: string): string[] {
  const found: string[] = [];
  for (const match of source.matchAll(/(?:from\s+|import\()\s*['"](\.{1,2}\/[^'"]+)['"]/g)) {
    found.push(match[1] as string);
  }
  return found;
}

function folderOf(path: string): string | undefined {
  const inside = relative(UI, path);
  if (inside.startsWith('..')) return undefined;
  const parts = inside.split('/');
  return parts.length === 1 ? '' : parts[0];
}

function floorOf(folder: string): number {
  if (folder === '') return ROOT_FILES;
  return FLOORS.findIndex((floor) => floor.includes(folder));
}

describe('front-end folders', () => {
  it('holds only folders with a place in the stack', () => {
    const folders = readdirSync(UI, { withFileTypes: true })
      .filter((entry) => entry.isDirectory() && entry.name !== 'public')
      .map((entry) => entry.name);
    expect(folders.filter((name) => floorOf(name) < 0)).toEqual([]);
  });

  it('imports only downwards, and no tool imports another', () => {
    const wrong: string[] = [];
    for (const file of sourceFiles(UI)) {
      const own = folderOf(file) ?? '';
      for (const spec of relativeImports(readFileSync(file, 'utf8'))) {
        const target = folderOf(resolve(dirname(file), spec));
        if (target === undefined || target === own) continue;
        if (floorOf(target) >= floorOf(own)) wrong.push(`${relative(UI, file)} → ${spec}`);
      }
    }
    expect(wrong).toEqual([]);
  });
});
