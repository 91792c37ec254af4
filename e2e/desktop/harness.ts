/**
 * Drives the real `nirva-desktop` executable (the test build) through WebKitWebDriver.
 *
 * Exports:
 * - `startDesktop(options?)` → `Desktop`: starts WebKitWebDriver on a free port with a fresh
 *   temporary HOME (XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME inside it; `options.env` adds
 *   or overrides variables, `options.home` reuses a HOME), opens a session on the binary
 *   (`options.binary`, else `$NIRVA_DESKTOP_BINARY`, else `build/host/nirva-desktop`) and
 *   waits until the page has the bridge object.
 * - `Desktop.execute(body, ...args)`: runs a synchronous script body (`return …`), gives its value.
 * - `Desktop.executeAsync(body, ...args)`: runs an async function body (may `await`, `return …`).
 * - `Desktop.invoke(command, args?)`: calls `__NIRVA_BRIDGE__.invoke` in the page and gives
 *   `{ ok: true, value }` or `{ ok: false, error }` (the rejection's message).
 * - `Desktop.waitFor(body, timeoutMs?)`: repeats a synchronous script body until it returns a
 *   truthy value, which it gives back; throws after the time-out.
 * - `Desktop.clickElement(element)`: a real pointer click (WebDriver) on an element reference
 *   returned by `execute`.
 * - `Desktop.performActions(actions)`: WebDriver input action sequences (real pointer moves,
 *   presses and releases); element references may stand as a pointer move's `origin`.
 * - `Desktop.typeInto(element, text)`: real keystrokes (WebDriver) into that element.
 * - `Desktop.restartAt(fragment)`: loads the entry page afresh at `#fragment`.
 * - `Desktop.windowRect()`, `Desktop.title()`: WebDriver's window rect and document title.
 * - `options.sessionBus`: runs the driver and the application inside `dbus-run-session` with
 *   `dunst` as the notification service; `Desktop.busAddress` is that bus's address.
 * - `Desktop.home`: the temporary HOME; `Desktop.close()`: ends the session (the window closes
 *   and the host exits), stops the driver and removes the temporary HOME unless it was given.
 *   It then fails when the host or the driver logged a GLib or GTK critical or warning
 *   (`glibWarnings(log)`), so that every desktop test catches them.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '../..');
export const desktopBinary =
  process.env.NIRVA_DESKTOP_BINARY ?? join(repoRoot, 'build/host/nirva-desktop');
export const startUrl = 'nirva://app/index.html';

export interface StartOptions {
  env?: Record<string, string>;
  home?: string;
  binary?: string;
  /**
   * Runs the driver and the application inside their own session bus
   * (`dbus-run-session`) with Debian's `dunst` as the notification service.
   */
  sessionBus?: boolean;
}

export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: string };

export interface Desktop {
  readonly home: string;
  /** The session bus address when started with `sessionBus`, for `dunstctl` and the like. */
  readonly busAddress: string | undefined;
  readonly log: () => string;
  execute<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  executeAsync<T = unknown>(body: string, ...args: unknown[]): Promise<T>;
  invoke(command: string, args?: Record<string, unknown>): Promise<InvokeOutcome>;
  waitFor<T = unknown>(body: string, timeoutMs?: number): Promise<T>;
  clickElement(element: Record<string, string>): Promise<void>;
  performActions(actions: unknown[]): Promise<void>;
  typeInto(element: Record<string, string>, text: string): Promise<void>;
  restartAt(fragment: string): Promise<void>;
  windowRect(): Promise<{ x: number; y: number; width: number; height: number }>;
  title(): Promise<string>;
  close(): Promise<void>;
}

// GLib's log format: "(nirva-desktop:1234): Gtk-CRITICAL **: 12:00:00.000: …".
const GLIB_WARNING = /^\(.+?:\d+\): [\w-]+-(?:CRITICAL|WARNING) \*\*.*$/gm;

/** The GLib and GTK critical and warning lines in a log. */
export function glibWarnings(log: string): string[] {
  return log.match(GLIB_WARNING) ?? [];
}

export async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function webdriver(base: string, method: string, path: string, body?: unknown) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const reply = (await response.json()) as { value: unknown };
  const value = reply.value as { error?: string; message?: string } | null;
  // WebDriver reports its errors with an HTTP error status; page values may hold `error` too.
  if (!response.ok) {
    throw new Error(
      `WebDriver ${method} ${path}: ${value?.error ?? response.status} ${value?.message ?? ''}`,
    );
  }
  return reply.value;
}

async function waitForDriver(base: string, driver: ChildProcess, log: () => string) {
  for (let i = 0; i < 100; i++) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited:\n${log()}`);
    try {
      const status = (await webdriver(base, 'GET', '/status')) as { ready?: boolean };
      if (status.ready !== false) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error(`WebKitWebDriver did not start:\n${log()}`);
}

export async function startDesktop(options: StartOptions = {}): Promise<Desktop> {
  const ownHome = options.home === undefined;
  const home = options.home ?? mkdtempSync(join(tmpdir(), 'nirva-home-'));
  for (const dir of ['.local/share', '.config', '.cache'])
    mkdirSync(join(home, dir), { recursive: true });
  const env: Record<string, string> = {
    ...(process.env as Record<string, string>),
    HOME: home,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    // GSettings (the file chooser keeps its own) stays in memory: no dconf to reach without a
    // session bus, and no settings of the test machine's user.
    GSETTINGS_BACKEND: 'memory',
    ...options.env,
  };
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const busFile = join(home, '.session-bus-address');
  // With a session bus, the driver, the bus and dunst form one process group, stopped together.
  const driver = options.sessionBus
    ? spawn(
        'dbus-run-session',
        [
          '--',
          'sh',
          '-c',
          'printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$1"; dunst >/dev/null 2>&1 & exec WebKitWebDriver --port="$2"',
          'session',
          busFile,
          String(port),
        ],
        { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true },
      )
    : spawn('WebKitWebDriver', [`--port=${port}`], {
        env,
        stdio: ['ignore', 'pipe', 'pipe'],
      });
  let output = '';
  driver.stdout?.on('data', (d: Buffer) => (output += d.toString()));
  driver.stderr?.on('data', (d: Buffer) => (output += d.toString()));
  const log = () => output;

  let sessionId = '';
  const stopDriver = async () => {
    if (options.sessionBus && driver.pid !== undefined) {
      try {
        process.kill(-driver.pid, 'SIGTERM');
      } catch {
        // the group is gone already
      }
    }
    if (driver.exitCode === null) {
      driver.kill('SIGTERM');
      await Promise.race([new Promise((r) => driver.once('exit', r)), sleep(3000)]);
      if (driver.exitCode === null) driver.kill('SIGKILL');
    }
    if (ownHome) rmSync(home, { recursive: true, force: true });
  };

  try {
    await waitForDriver(base, driver, log);
    const created = (await webdriver(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': {
            binary: options.binary ?? desktopBinary,
            args: ['--automation'],
          },
        },
      },
    })) as { sessionId: string };
    sessionId = created.sessionId;
    await webdriver(base, 'POST', `/session/${sessionId}/timeouts`, { script: 60_000 });
  } catch (error) {
    await stopDriver();
    throw error;
  }

  const session = (path: string) => `/session/${sessionId}${path}`;
  let busAddress: string | undefined;
  if (options.sessionBus) {
    try {
      busAddress = readFileSync(busFile, 'utf8');
    } catch {
      busAddress = undefined;
    }
  }
  const desktop: Desktop = {
    home,
    busAddress,
    log,
    execute: async <T>(body: string, ...args: unknown[]) =>
      (await webdriver(base, 'POST', session('/execute/sync'), { script: body, args })) as T,
    executeAsync: async <T>(body: string, ...args: unknown[]) =>
      (await webdriver(base, 'POST', session('/execute/async'), {
        script: `const done = arguments[arguments.length - 1];
          (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1)).then(
            (value) => done({ ok: true, value }),
            (error) => done({ ok: false, error: String(error && error.message || error) }));`,
        args,
      }).then((r) => {
        const outcome = r as InvokeOutcome;
        if (!outcome.ok) throw new Error(`page script failed: ${outcome.error}`);
        return outcome.value;
      })) as T,
    invoke: async (command, args) =>
      (await webdriver(base, 'POST', session('/execute/async'), {
        script: `const done = arguments[2];
          window.__NIRVA_BRIDGE__.invoke(arguments[0], arguments[1]).then(
            (value) => done({ ok: true, value: value === undefined ? null : value }),
            (error) => done({ ok: false, error: String(error && error.message || error) }));`,
        args: [command, args ?? {}],
      })) as InvokeOutcome,
    waitFor: async <T>(body: string, timeoutMs = 20_000) => {
      const end = Date.now() + timeoutMs;
      let last: unknown;
      for (;;) {
        try {
          last = await desktop.execute(body);
          if (last) return last as T;
        } catch (error) {
          last = error;
        }
        if (Date.now() > end)
          throw new Error(`timed out waiting for: ${body} (last: ${String(last)})`);
        await sleep(150);
      }
    },
    clickElement: async (element) => {
      const id = Object.values(element)[0];
      await webdriver(base, 'POST', session(`/element/${id}/click`), {});
    },
    performActions: async (actions) => {
      await webdriver(base, 'POST', session('/actions'), { actions });
      await webdriver(base, 'DELETE', session('/actions'));
    },
    typeInto: async (element, text) => {
      const id = Object.values(element)[0];
      await webdriver(base, 'POST', session(`/element/${id}/value`), { text });
    },
    restartAt: async (fragment) => {
      await webdriver(base, 'POST', session('/url'), { url: `${startUrl}#${fragment}` });
      await webdriver(base, 'POST', session('/refresh'), {});
      await desktop.waitFor(
        `return document.readyState === 'complete' && !!window.__NIRVA_BRIDGE__`,
      );
    },
    windowRect: async () =>
      (await webdriver(base, 'GET', session('/window/rect'))) as {
        x: number;
        y: number;
        width: number;
        height: number;
      },
    title: async () => (await webdriver(base, 'GET', session('/title'))) as string,
    close: async () => {
      try {
        await webdriver(base, 'DELETE', session(''));
      } catch {
        // the host may already be gone; stopping the driver ends it
      }
      await stopDriver();
      const warnings = glibWarnings(output);
      if (warnings.length > 0) {
        throw new Error(`GLib/GTK warnings on stderr:\n${warnings.join('\n')}`);
      }
    },
  };
  try {
    await desktop.waitFor(
      `return document.readyState === 'complete' && !!window.__NIRVA_BRIDGE__`,
      30_000,
    );
  } catch (error) {
    await desktop.close();
    throw error;
  }
  return desktop;
}
