// The host as a hostile page meets it: calls through the real bridge of the real window that
// must be refused (and reach the page as refusals), with nothing written or read behind them.
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDesktop, type Desktop } from './harness';

let desktop: Desktop;
let dataFile: string;
const scratch = mkdtempSync(join(tmpdir(), 'nirva-hostile-'));

beforeAll(async () => {
  desktop = await startDesktop();
  dataFile = join(desktop.home, '.local/share/com.velmar.nirva.desktop/qurmo.json');
});

afterAll(async () => {
  await desktop?.close();
  rmSync(scratch, { recursive: true, force: true });
});

describe('agent_save through the bridge', () => {
  const kept = '{"values":{"k":"محفوظ"}}';

  it.each([
    { text: '{}\u0000garbage', problem: /NUL.* at line 1 column 3$/ },
    { text: '{"k":1}\u0000', problem: /NUL.* at line 1 column 8$/ },
    { text: '\ufeff{}', problem: /byte-order mark.* at line 1 column 1$/ },
    { text: 'مرحبا', problem: / at line 1 column 1$/ },
    { text: '{"ملاحظة": مرحبا}', problem: / at line 1 column 18$/ },
    { text: 'é', problem: / at line 1 column 1$/ },
    { text: '[1, ع]', problem: / at line 1 column 5$/ },
    { text: 'hello', problem: / at line 1 column 1$/ },
  ])('refuses $text as a rejection and keeps the file', async ({ text, problem }) => {
    expect(await desktop.invoke('agent_save', { json: kept })).toEqual({ ok: true, value: null });
    const outcome = await desktop.invoke('agent_save', { json: text });
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) expect(outcome.error).toMatch(problem);
    expect(readFileSync(dataFile, 'utf8')).toBe(kept);
    expect(await desktop.invoke('agent_load')).toEqual({ ok: true, value: kept });
  });
});

describe('the file scope through the bridge', () => {
  // pick/hop is a link to elsewhere/inner: the kernel reads pick/hop/../x as elsewhere/x.
  const pick = join(scratch, 'pick');
  const elsewhere = join(scratch, 'elsewhere');
  const chosen = join(pick, 'chosen.txt');
  const saved = join(pick, 'saved.txt');
  const trick = (name: string) => join(pick, 'hop') + '/../' + name;

  beforeAll(() => {
    mkdirSync(join(elsewhere, 'inner'), { recursive: true });
    mkdirSync(pick, { recursive: true });
    writeFileSync(chosen, 'chosen');
    writeFileSync(join(elsewhere, 'chosen.txt'), 'secret');
    symlinkSync(join(elsewhere, 'inner'), join(pick, 'hop'));
  });

  // Every way the page reads or writes a file: the extension's channel, the /__bridge/ requests
  // it falls back to, and an open file; each answers 'ok: …' or 'refused: …'.
  const attempt = (kind: 'read' | 'write', path: string) =>
    desktop.executeAsync<string[]>(
      `const [kind, path] = arguments;
       const b = window.__NIRVA_BRIDGE__;
       const bytes = new TextEncoder().encode('written by the page');
       const settle = (p) => p.then((v) => 'ok: ' + v, (e) => 'refused: ' + e.message);
       const request = async (endpoint, init) => {
         const r = await fetch('/__bridge/' + endpoint + '?path=' + encodeURIComponent(path), init);
         const body = new TextDecoder('utf-8', { fatal: true }).decode(await r.arrayBuffer());
         if (!r.ok) throw new Error(body);
         return body;
       };
       if (kind === 'read') {
         return [
           await settle(b.readFile(path).then((x) => new TextDecoder().decode(x))),
           await settle(request('read-file', { method: 'GET', cache: 'no-store' })),
         ];
       }
       return [
         await settle(b.writeFile(path, bytes)),
         await settle(request('write-file', { method: 'POST', body: bytes })),
         await settle(b.invoke('fs_open', { path, write: true, createNew: false })),
       ];`,
      kind,
      path,
    );

  it('reads the chosen file but never the one a link and ".." lead to', async () => {
    await desktop.invoke('test_preset_dialog', { open: [chosen] });
    expect(await desktop.invoke('dialog_open', { multiple: false })).toEqual({
      ok: true,
      value: chosen,
    });
    expect(await attempt('read', chosen)).toEqual(['ok: chosen', 'ok: chosen']);
    const refused = `refused: forbidden path: ${trick('chosen.txt')}`;
    expect(await attempt('read', trick('chosen.txt'))).toEqual([refused, refused]);
  });

  it('writes the file chosen for saving, never where a link and ".." lead', async () => {
    await desktop.invoke('test_preset_dialog', { save: saved });
    expect(await desktop.invoke('dialog_save', { defaultPath: 'saved.txt' })).toEqual({
      ok: true,
      value: saved,
    });
    const refused = `refused: forbidden path: ${trick('saved.txt')}`;
    expect(await attempt('write', trick('saved.txt'))).toEqual([refused, refused, refused]);
    expect(existsSync(join(elsewhere, 'saved.txt'))).toBe(false);
    expect(existsSync(saved)).toBe(false);

    const written = await attempt('write', saved);
    expect(written.slice(0, 2)).toEqual(['ok: undefined', 'ok: ']);
    expect(written[2]).toMatch(/^ok: \d+$/);
    expect(existsSync(join(elsewhere, 'saved.txt'))).toBe(false);
  });

  it('answers a path that is not UTF-8 with a refusal that is', async () => {
    const outcome = await desktop.executeAsync<[number, string]>(
      `const r = await fetch('/__bridge/read-file?path=%2Ftmp%2F%D9%FF', { cache: 'no-store' });
       return [r.status, new TextDecoder('utf-8', { fatal: true }).decode(await r.arrayBuffer())];`,
    );
    expect(outcome).toEqual([403, 'forbidden path: /tmp/\ufffd\ufffd']);
  });
});
