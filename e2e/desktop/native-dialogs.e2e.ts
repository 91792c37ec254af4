// The native file dialogs as the user meets them: titled in Arabic, and the application closing
// cleanly (no GLib or GTK warnings, which the harness checks on close) while one is open.
import { execFileSync } from 'node:child_process';
import { afterEach, describe, expect, it } from 'vitest';
import { startDesktop, type Desktop } from './harness';

let desktop: Desktop | undefined;

afterEach(async () => {
  await desktop?.close();
  desktop = undefined;
});

/** The visible X windows with exactly this title. */
function windowsTitled(title: string): string[] {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
      encoding: 'utf8',
    })
      .trim()
      .split('\n')
      .filter(Boolean);
  } catch {
    return []; // xdotool fails when nothing matches
  }
}

async function waitForWindow(title: string): Promise<void> {
  const end = Date.now() + 20_000;
  while (windowsTitled(title).length === 0) {
    if (Date.now() > end) throw new Error(`no window titled ${title}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

describe('native file dialogs', () => {
  it('titles the studio picker in Arabic, and the window closes cleanly while it is open', async () => {
    desktop = await startDesktop();
    await desktop.restartAt('pdf');
    const pick = await desktop.waitFor<Record<string, string>>(
      `return [...document.querySelectorAll('button')]
         .find((b) => b.textContent.trim() === 'اختر ملفات PDF أو صور') || null`,
    );
    await desktop.clickElement(pick);
    await waitForWindow('اختر ملفات PDF أو صورًا');
    const closing = desktop;
    desktop = undefined;
    await closing.close();
    expect(windowsTitled('اختر ملفات PDF أو صورًا')).toEqual([]);
  });

  it('titles the save dialog "احفظ الملف", and closes cleanly with it open', async () => {
    desktop = await startDesktop();
    await desktop.execute(
      `window.__NIRVA_BRIDGE__.invoke('dialog_save', { defaultPath: 'nirva-document.pdf' }); return true`,
    );
    await waitForWindow('احفظ الملف');
    const closing = desktop;
    desktop = undefined;
    await closing.close();
  });
});
