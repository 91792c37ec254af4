import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { descendants, findHost } from '../../testing/processTree';
import { CV_STORAGE_KEY } from '../../ui/cv-builder/cvStorage';
import { FIRST_SCREEN_FACES, FONT_SAMPLES, PAINTED_IN_PACKED_FACES } from '../firstScreenFonts';
import { desktopBinary, startDesktop, type Desktop } from './harness';
import { distinctColours } from './windowImage';

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const scratch = mkdtempSync(join(tmpdir(), 'nirva-e2e-'));
// The test build records addresses it would open here instead of starting a browser.
const openedUrls = join(scratch, 'opened-urls.txt');
let desktop: Desktop;

beforeAll(async () => {
  writeFileSync(openedUrls, '');
  // No session bus: the notification service is unreachable, so permission is "denied".
  desktop = await startDesktop({
    env: { NIRVA_TEST_OPENED_URLS: openedUrls, DBUS_SESSION_BUS_ADDRESS: '' },
  });
});

afterAll(async () => {
  await desktop?.close();
  rmSync(scratch, { recursive: true, force: true });
});

function x11(tool: string, ...args: string[]) {
  return execFileSync(tool, args, { encoding: 'utf8' });
}

function mainWindowId(): string {
  const ids = x11('xdotool', 'search', '--onlyvisible', '--name', '^نيرفا للكمبيوتر$')
    .trim()
    .split('\n');
  expect(ids.length).toBeGreaterThanOrEqual(1);
  return ids[ids.length - 1]!;
}

describe('the window', () => {
  it('shows the home screen itself once the page has painted it', async () => {
    await desktop.waitFor(`return document.body.innerText.includes('استوديو PDF')`);
    // Read from the X server: the window, not only the web view, must show the page. A blank
    // window has a colour or two; the home's text, cards and logo bring hundreds.
    const id = mainWindowId();
    let colours = 0;
    for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(100)) {
      colours = distinctColours(id);
      if (colours > 100) break;
    }
    expect(colours).toBeGreaterThan(100);
  });

  it('is "main": titled, 1180 × 820, centred, with a 720 × 560 minimum', async () => {
    const id = mainWindowId();
    const props = x11('xprop', '-id', id, '_NET_WM_NAME', 'WM_NORMAL_HINTS', 'WM_CLASS');
    expect(props).toContain('_NET_WM_NAME(UTF8_STRING) = "نيرفا للكمبيوتر"');
    expect(props).toContain('program specified minimum size: 720 by 560');
    // The launcher entry's StartupWMClass: the desktop groups the window under it.
    expect(props).toContain(
      'WM_CLASS(STRING) = "com.velmar.nirva.desktop", "com.velmar.nirva.desktop"',
    );
    // Not installed here, so the icon is the packed logo (unless the package is installed).
    expect(x11('xprop', '-id', id, '_NET_WM_ICON')).toMatch(/Icon \(\d+ x \d+\)/);

    const rect = await desktop.windowRect();
    expect([rect.width, rect.height]).toEqual([1180, 820]);
    const screen = x11('xdpyinfo').match(/dimensions:\s+(\d+)x(\d+)/)!;
    const info = x11('xwininfo', '-id', id);
    const x = Number(info.match(/Absolute upper-left X:\s+(-?\d+)/)![1]);
    const y = Number(info.match(/Absolute upper-left Y:\s+(-?\d+)/)![1]);
    expect(x).toBe(Math.floor((Number(screen[1]) - 1180) / 2));
    expect(y).toBe(Math.floor((Number(screen[2]) - 820) / 2));
  });
});

describe('the packed front end', () => {
  it('shows the home screen with both tool cards', async () => {
    const text = await desktop.waitFor<string>(
      `const t = document.body.innerText;
       return t.includes('استوديو PDF') && t.includes('منشئ السيرة الذاتية') ? t : '';`,
    );
    expect(text).toContain('نيرفا للكمبيوتر');
    expect(await desktop.title()).toBe('نيرفا للكمبيوتر');
    expect(await desktop.execute('return location.origin')).toBe('nirva://app');
    // The home is first shown from its built markup; React then takes it over as it stands.
    await desktop.waitFor(
      `return Object.keys(document.querySelector('h1')).some((k) => k.startsWith('__reactFiber'))`,
    );
    expect(desktop.log()).not.toContain('did not match');
  });

  it('has the packed faces it preloads loaded for Arabic, Latin and digits', async () => {
    // The fonts are asked for once the home is laid out; `ready` waits for them from then on.
    await desktop.waitFor(`return document.body.innerText.includes('استوديو PDF')`);
    const fonts = await desktop.executeAsync<{
      painted: string[];
      loaded: string[];
      preloaded: number;
    }>(
      `
      const [samples, faces] = arguments;
      await document.fonts.ready;
      const painted = [];
      for (const [role, family, generic, weights] of faces)
        for (const weight of weights)
          for (const [script, text] of Object.entries(samples)) {
            // True only when every face of the packed family that covers the text is loaded.
            if (document.fonts.check(weight + ' 16px ' + family + ', ' + generic, text))
              painted.push(role + ' ' + weight + ' ' + script);
          }
      const loaded = [...document.fonts]
        .filter((face) => face.status === 'loaded')
        .map((face) => face.family.replace(/"/g, '') + ' ' + face.weight)
        .sort();
      return {
        painted,
        loaded,
        preloaded: document.querySelectorAll('link[rel=preload][as=font]').length,
      };`,
      FONT_SAMPLES,
      FIRST_SCREEN_FACES,
    );
    expect(fonts.painted).toEqual(PAINTED_IN_PACKED_FACES);
    // Arabic and Latin subsets of the three faces the home shows: the six preloaded files.
    expect(fonts.loaded).toEqual([
      'Amiri 400',
      'Amiri 400',
      'IBM Plex Sans Arabic 400',
      'IBM Plex Sans Arabic 400',
      'IBM Plex Sans Arabic 600',
      'IBM Plex Sans Arabic 600',
    ]);
    expect(fonts.preloaded).toBe(6);
    expect(desktop.log()).not.toMatch(/Refused to (load|apply)/);
  });

  it('serves every response with the content policy and unknown paths as 404', async () => {
    const seen = await desktop.executeAsync<string[][]>(`
      const scripts = [...document.querySelectorAll('script[src]')].map((s) => s.src);
      const out = [];
      for (const url of ['/index.html', ...scripts, '/no/such/file.js']) {
        const r = await fetch(url);
        out.push([String(r.status), r.headers.get('content-type'), r.headers.get('content-security-policy')]);
      }
      return out;`);
    expect(seen.length).toBeGreaterThanOrEqual(3);
    for (const [, , policy] of seen) expect(policy).toMatch(/^default-src 'self'; img-src /);
    expect(seen[0]!.slice(0, 2)).toEqual(['200', 'text/html; charset=utf-8']);
    expect(seen[1]![1]).toBe('text/javascript; charset=utf-8');
    expect(seen.at(-1)![0]).toBe('404');
  });
});

describe('the bridge', () => {
  it('answers a misspelt command with command-not-found, and rejects bad calls', async () => {
    expect(await desktop.invoke('agent_laod', {})).toEqual({
      ok: false,
      error: 'command agent_laod not found',
    });
    const bad = await desktop.executeAsync<string[]>(`
      const b = window.__NIRVA_BRIDGE__;
      const outcome = (p) => p.then(() => 'resolved', (e) => 'rejected: ' + e.message);
      return [
        await outcome(b.invoke(42)),
        await outcome(b.invoke('dialog_open', { filters: [() => 1] })),
        await outcome(b.invoke('dialog_open', { multiple: 'yes' })),
        String(Object.isFrozen(b)),
      ];`);
    expect(bad[0]).toBe('rejected: the command name must be a text');
    expect(bad[1]).toMatch(/^rejected: /);
    expect(bad[2]).toBe(
      'rejected: invalid args for command dialog_open: `multiple` has the wrong type',
    );
    expect(bad[3]).toBe('true');
  });

  it('refuses addresses outside the opener allow-list and opens the listed ones', async () => {
    const refused = [
      'https://example.org/',
      'https://lab.nirva.example/math/extra',
      'https://nirva.example.evil.example/',
      'javascript:alert(1)',
    ];
    for (const url of refused) {
      const outcome = await desktop.invoke('opener_open_url', { url });
      expect(outcome, url).toEqual({ ok: false, error: `not allowed to open url ${url}` });
    }
    expect(readFileSync(openedUrls, 'utf8')).toBe('');
    const allowed = 'https://tracker.nirva.example/nirva/desktop/issues/new?title=x';
    expect(await desktop.invoke('opener_open_url', { url: allowed })).toEqual({
      ok: true,
      value: null,
    });
    expect(readFileSync(openedUrls, 'utf8')).toBe(`${allowed}\n`);
  });

  it('refuses a file that was not chosen, and reads one chosen in the open dialog', async () => {
    const path = join(desktop.home, 'chosen.bin');
    writeFileSync(path, Buffer.from([0, 1, 2, 250, 255]));
    const read = (p: string) =>
      desktop.executeAsync<number[]>(
        `return Array.from(await window.__NIRVA_BRIDGE__.readFile(arguments[0]));`,
        p,
      );
    await expect(read(path)).rejects.toThrow(`forbidden path: ${path}`);
    await expect(read('/etc/passwd')).rejects.toThrow('forbidden path: /etc/passwd');

    expect(await desktop.invoke('test_preset_dialog', { open: [path] })).toEqual({
      ok: true,
      value: null,
    });
    expect(await desktop.invoke('dialog_open', { multiple: false, filters: [] })).toEqual({
      ok: true,
      value: path,
    });
    expect(await read(path)).toEqual([0, 1, 2, 250, 255]);
    // Chosen for reading only: writing it is still refused.
    await expect(
      desktop.executeAsync(
        `await window.__NIRVA_BRIDGE__.writeFile(arguments[0], new Uint8Array([1]));`,
        path,
      ),
    ).rejects.toThrow(`forbidden path: ${path}`);
  });

  it('reads files of every size in 8 MiB steps, byte for byte, and gives each descriptor back', async () => {
    const MiB = 1024 * 1024;
    const sizes = [0, 1, 16 * MiB, 40 * MiB + 3];
    const paths = sizes.map((size, i) => {
      const path = join(desktop.home, `steps-${i}.bin`);
      const bytes = new Uint8Array(size);
      for (let at = 0; at < size; at++) bytes[at] = (at * 7 + (at >> 13)) & 255;
      writeFileSync(path, bytes);
      return path;
    });
    // Same sum on both sides: position-weighted, so a step read at the wrong offset shows.
    const checksum = (bytes: Uint8Array) => {
      let sum = 0;
      for (let at = 0; at < bytes.length; at++) sum = (sum + bytes[at]! * ((at % 251) + 1)) % 1e9;
      return sum;
    };
    const webProcessFds = () =>
      descendants(findHost(desktopBinary, desktop.home))
        .filter((pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').trim() === 'WebKitWebProces')
        .reduce((n, pid) => n + readdirSync(`/proc/${pid}/fd`).length, 0);

    await desktop.invoke('test_preset_dialog', { open: paths });
    await desktop.invoke('dialog_open', { multiple: true, filters: [] });
    const before = webProcessFds();
    for (const [i, path] of paths.entries()) {
      const [length, sum] = await desktop.executeAsync<[number, number]>(
        `const bytes = await window.__NIRVA_BRIDGE__.readFile(arguments[0]);
         let sum = 0;
         for (let at = 0; at < bytes.length; at++) sum = (sum + bytes[at] * ((at % 251) + 1)) % 1e9;
         return [bytes.length, sum];`,
        path,
      );
      expect(length).toBe(sizes[i]);
      expect(sum).toBe(checksum(readFileSync(path)));
    }
    expect(webProcessFds()).toBe(before);
  });

  it('replaces a saved file only when the whole write succeeded', async () => {
    const folder = mkdtempSync(join(desktop.home, 'saves-'));
    const path = join(folder, 'report.pdf');
    writeFileSync(path, 'the old report');
    await desktop.invoke('test_preset_dialog', { save: path });
    await desktop.invoke('dialog_save', { defaultPath: 'report.pdf' });
    const write = (bytes: string) =>
      desktop.executeAsync(
        `await window.__NIRVA_BRIDGE__.writeFile(arguments[0], ${bytes});`,
        path,
      );

    // Bytes that cannot be written: refused, and the old file is still there, whole.
    await expect(write('-1')).rejects.toThrow();
    expect(readFileSync(path, 'utf8')).toBe('the old report');
    expect(readdirSync(folder)).toEqual(['report.pdf']);

    await write(`new TextEncoder().encode('the new report')`);
    expect(readFileSync(path, 'utf8')).toBe('the new report');
    expect(readdirSync(folder)).toEqual(['report.pdf']);
  });

  it('writes a file chosen in the save dialog, whole or through create-new', async () => {
    const path = join(desktop.home, 'saved.txt');
    const fresh = join(desktop.home, 'fresh.txt');
    await desktop.invoke('test_preset_dialog', { save: path });
    expect(await desktop.invoke('dialog_save', { defaultPath: 'saved.txt' })).toEqual({
      ok: true,
      value: path,
    });
    await desktop.executeAsync(
      `await window.__NIRVA_BRIDGE__.writeFile(arguments[0], new TextEncoder().encode('مرحبا'));`,
      path,
    );
    expect(readFileSync(path, 'utf8')).toBe('مرحبا');

    await desktop.invoke('test_preset_dialog', { save: fresh });
    await desktop.invoke('dialog_save', { defaultPath: 'fresh.txt' });
    const written = await desktop.executeAsync<string>(
      `const b = window.__NIRVA_BRIDGE__;
       const handle = await b.invoke('fs_open', { path: arguments[0], write: true, createNew: true });
       await b.writeOpenFile(handle, new TextEncoder().encode('one,'));
       await b.writeOpenFile(handle, new TextEncoder().encode('two'));
       await b.invoke('fs_close', { handle });
       try { await b.invoke('fs_open', { path: arguments[0], write: true, createNew: true }); return 'reopened'; }
       catch (e) { return e.message; }`,
      fresh,
    );
    expect(readFileSync(fresh, 'utf8')).toBe('one,two');
    expect(written).toContain('File exists');
  });
});

describe('the page facilities', () => {
  it('hands a qualifying link click to the opener and keeps the view on its origin', async () => {
    writeFileSync(openedUrls, '');
    const click = async (href: string, target: string) => {
      const id = await desktop.execute<string>(
        `const a = document.createElement('a');
         a.href = arguments[0]; a.target = arguments[1]; a.textContent = 'link'; a.id = 'probe-link';
         a.style.cssText = 'position:fixed;top:10px;left:10px;z-index:99999;font-size:40px';
         document.getElementById('probe-link')?.remove();
         document.body.append(a);
         return a.id;`,
        href,
        target,
      );
      const element = await desktop.execute<Record<string, string>>(
        `return document.getElementById(arguments[0]);`,
        id,
      );
      await desktop.clickElement(element);
    };
    await click('https://nirva.example/news', '_blank');
    await click('https://example.org/elsewhere', '_blank');
    await click('https://nirva.example/same-window', '');
    for (let i = 0; i < 40 && readFileSync(openedUrls, 'utf8') === ''; i++) await sleep(100);
    await sleep(500); // time for a wrong second entry to show up
    expect(readFileSync(openedUrls, 'utf8')).toBe('https://nirva.example/news\n');
    expect(await desktop.execute('return location.origin')).toBe('nirva://app');
  });

  it('answers the notification permission honestly when no notification service exists', async () => {
    expect(await desktop.invoke('notification_is_permission_granted')).toEqual({
      ok: true,
      value: false,
    });
    expect(await desktop.invoke('notification_request_permission')).toEqual({
      ok: true,
      value: 'denied',
    });
    const sent = await desktop.invoke('notification_send', { title: 'تذكير', body: 'x' });
    expect(sent.ok).toBe(false);
    expect(await desktop.execute('return Notification.permission')).not.toBe('granted');
    expect(await desktop.executeAsync('return await Notification.requestPermission()')).toBe(
      'denied',
    );
  });
});

describe('the content policy', () => {
  let server: Server;
  let requests = 0;
  let port = 0;

  beforeAll(async () => {
    server = createServer((_req, res) => {
      requests++;
      res.writeHead(200, { 'access-control-allow-origin': '*' }).end('reached');
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    const address = server.address();
    port = typeof address === 'object' && address ? address.port : 0;
  });

  afterAll(() => new Promise<void>((r) => server.close(() => r())));

  it('blocks a fetch to a loopback port that is not listed', async () => {
    const outcome = await desktop.executeAsync<string>(
      `try { await fetch('http://127.0.0.1:' + arguments[0] + '/probe'); return 'fetched'; }
       catch (error) { return 'blocked: ' + error.message; }`,
      port,
    );
    expect(outcome).toMatch(/^blocked/);
    expect(requests).toBe(0);
  });
});

describe('page storage', () => {
  it('keeps the page storage across restarts in the same home', async () => {
    const home = mkdtempSync(join(tmpdir(), 'nirva-home-'));
    try {
      const first = await startDesktop({ home });
      await first.execute(`localStorage.setItem('${CV_STORAGE_KEY}', '{"name":"سارة"}')`);
      await first.close();
      const second = await startDesktop({ home });
      try {
        expect(await second.execute(`return localStorage.getItem('${CV_STORAGE_KEY}')`)).toBe(
          '{"name":"سارة"}',
        );
      } finally {
        await second.close();
      }
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('start-up failure', () => {
  it('ends abnormally with the reason when there is no display', () => {
    const run = spawnSync(desktopBinary, [], {
      env: { ...process.env, DISPLAY: '', WAYLAND_DISPLAY: '' },
      encoding: 'utf8',
      timeout: 30_000,
    });
    expect(run.status).not.toBe(0);
    expect(run.stderr).toMatch(/^error while running Nirva Desktop: \S/m);
  });
});

describe('starting at a fragment', () => {
  it('opens the PDF studio frame at "#pdf"', async () => {
    await desktop.restartAt('pdf');
    await desktop.waitFor(`return document.title === 'استوديو PDF · نيرفا'`);
    const heading = await desktop.waitFor<string>(
      `const h = [...document.querySelectorAll('h1, h2')].map((e) => e.textContent).join('|');
       return h.includes('استوديو PDF') ? h : '';`,
    );
    expect(heading).toContain('استوديو PDF');
    expect(await desktop.execute('return location.hash')).toBe('#pdf');
  });
});
