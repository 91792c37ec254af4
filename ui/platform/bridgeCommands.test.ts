// The front end calls only bridge commands of the shared list the host is checked against
// (host/tests), and the shell-service wrappers cover every shell command of it.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import bridgeCommands from '../../config/bridge-commands.json';

const UI = join(import.meta.dirname, '..');

function sources(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** Command names the text passes to the bridge as literals. */
function commandsCalledIn(text: string): string[] {
  const calls = text.matchAll(/(?:invokeCommand|invokeHost|invoke)\(\s*'([a-z_]+)'/g);
  return [...calls].map((match) => match[1] as string);
}

describe('bridge commands', () => {
  const callable = new Set([
    ...bridgeCommands.application,
    ...bridgeCommands.shell,
    ...bridgeCommands.shellCalledByFeatures,
    ...bridgeCommands.fileChannel,
    ...bridgeCommands.backend,
  ]);

  it('the front end calls no command outside the list', () => {
    const called = sources(UI).flatMap((file) =>
      commandsCalledIn(readFileSync(file, 'utf8')).map((name) => ({ file, name })),
    );
    expect(called.length).toBeGreaterThan(0);
    expect(called.filter(({ name }) => !callable.has(name))).toEqual([]);
  });

  it('the shell-service wrappers call every shell command of the list', () => {
    const wrapped = new Set(
      commandsCalledIn(readFileSync(join(UI, 'platform', 'shellServices.ts'), 'utf8')),
    );
    expect(bridgeCommands.shell.filter((name) => !wrapped.has(name))).toEqual([]);
  });
});
