// The application as a user installs it: `cmake --install` of the test build into a temporary
// DESTDIR, the installed executable started from there, and the Debian package that CPack makes.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { desktopBinary, startDesktop, type Desktop } from './harness';

const appId = 'com.velmar.nirva.desktop';
// The build folder of the test build that the other desktop tests run.
const buildDir = dirname(desktopBinary);
const multiarch = execFileSync('dpkg-architecture', ['-qDEB_HOST_MULTIARCH'], {
  encoding: 'utf8',
}).trim();
const iconSizes = [16, 24, 32, 48, 64, 128, 256, 512];
const extension = `usr/lib/${multiarch}/nirva-desktop/web-extension/libnirva_file_channel.so`;
const desktopEntry = `usr/share/applications/${appId}.desktop`;
const metainfo = `usr/share/metainfo/${appId}.metainfo.xml`;
const expectedFiles = [
  'usr/bin/nirva-desktop',
  extension,
  desktopEntry,
  metainfo,
  `usr/share/icons/hicolor/scalable/apps/${appId}.svg`,
  ...iconSizes.map((n) => `usr/share/icons/hicolor/${n}x${n}/apps/${appId}.png`),
  'usr/share/man/man1/nirva-desktop.1.gz',
  'usr/share/doc/nirva-desktop/copyright',
  'usr/share/doc/nirva-desktop/changelog.gz',
];

const stage = mkdtempSync(join(tmpdir(), 'nirva-installed-'));
const usr = join(stage, 'usr');

function run(
  tool: string,
  args: string[],
  options: { cwd?: string; env?: NodeJS.ProcessEnv } = {},
) {
  const r = spawnSync(tool, args, { encoding: 'utf8', ...options });
  return { status: r.status, output: `${r.stdout ?? ''}${r.stderr ?? ''}` };
}

function filesUnder(root: string): string[] {
  return readdirSync(root, { recursive: true, withFileTypes: true })
    .filter((e) => !e.isDirectory())
    .map((e) => relative(root, join(e.parentPath, e.name)));
}

function desktopEntryKeys(text: string): Map<string, string> {
  return new Map(
    text
      .split('\n')
      .filter((line) => line.includes('='))
      .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
  );
}

beforeAll(() => {
  const installed = run('cmake', ['--install', buildDir, '--prefix', '/usr'], {
    env: { ...process.env, DESTDIR: stage },
  });
  expect(installed.status, installed.output).toBe(0);
});

afterAll(() => rmSync(stage, { recursive: true, force: true }));

describe('the installed files', () => {
  it('sit in their standard places and name each other consistently', () => {
    const files = filesUnder(stage);
    expect(files).toEqual(expect.arrayContaining(expectedFiles));
    expect(files.filter((f) => !f.startsWith('usr/'))).toEqual([]);

    const entry = desktopEntryKeys(readFileSync(join(stage, desktopEntry), 'utf8'));
    expect(files).toContain(`usr/bin/${entry.get('Exec')}`);
    expect(files).toContain(`usr/share/icons/hicolor/scalable/apps/${entry.get('Icon')}.svg`);
    expect(entry.get('StartupWMClass')).toBe(appId);
    expect(entry.get('Name[ar]')).toBe('نيرفا للكمبيوتر');
    expect(readFileSync(join(stage, metainfo), 'utf8')).toContain(
      `<launchable type="desktop-id">${appId}.desktop</launchable>`,
    );
  });

  it('draws every hicolor icon at the size its folder names', () => {
    for (const n of iconSizes) {
      const png = readFileSync(join(usr, `share/icons/hicolor/${n}x${n}/apps/${appId}.png`));
      expect(png.subarray(1, 4).toString('latin1'), `${n}`).toBe('PNG');
      expect([png.readUInt32BE(16), png.readUInt32BE(20)], `${n}`).toEqual([n, n]);
    }
  });

  it.each([
    ['desktop-file-validate', join(stage, desktopEntry)],
    ['appstreamcli validate --no-net', join(stage, metainfo)],
    // The whole tree: the launchable resolves to the installed entry and its icon.
    ['appstreamcli validate-tree --no-net', stage],
  ])('pass %s', (command, target) => {
    const [tool, ...args] = command.split(' ');
    const checked = run(tool!, [...args, target]);
    expect(checked.status, checked.output).toBe(0);
  });
});

describe('the installed executable', () => {
  let desktop: Desktop;

  beforeAll(async () => {
    desktop = await startDesktop({ binary: join(usr, 'bin/nirva-desktop') });
  });

  afterAll(async () => {
    await desktop?.close();
  });

  it('paints the home screen in a window grouped under its entry, with the installed icons', async () => {
    const text = await desktop.waitFor<string>(
      `const t = document.body.innerText;
       return t.includes('استوديو PDF') && t.includes('منشئ السيرة الذاتية') ? t : '';`,
    );
    expect(text).toContain('نيرفا للكمبيوتر');
    const fontsReady = await desktop.executeAsync<boolean>(
      `await document.fonts.ready;
       return [...document.fonts].some((f) => f.status === 'loaded');`,
    );
    expect(fontsReady).toBe(true);

    const x11 = (tool: string, ...args: string[]) =>
      execFileSync(tool, args, { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
    const id = x11('xdotool', 'search', '--onlyvisible', '--name', '^نيرفا للكمبيوتر$')
      .trim()
      .split('\n')
      .at(-1)!;
    expect(x11('xprop', '-id', id, 'WM_CLASS')).toContain(`"${appId}", "${appId}"`);
    const icons = x11('xprop', '-id', id, '_NET_WM_ICON');
    const sizes = [...icons.matchAll(/Icon \((\d+) x \d+\)/g)].map((m) => Number(m[1]));
    // The packed logo is one 192 px image; the installed icons come in the hicolor sizes.
    expect(sizes).toContain(32);
    expect(sizes).not.toContain(192);
  });

  it('loads the file extension from the installed library folder', async () => {
    const installedExtension = join(stage, extension);
    const mappedBy = readdirSync('/proc').filter((pid) => {
      if (!/^\d+$/.test(pid)) return false;
      try {
        return readFileSync(`/proc/${pid}/maps`, 'utf8').includes(installedExtension);
      } catch {
        return false; // gone or not ours to read
      }
    });
    expect(mappedBy.length).toBeGreaterThan(0);
  });
});

describe('the Debian package', () => {
  const packageDir = mkdtempSync(join(tmpdir(), 'nirva-deb-'));
  let deb = '';

  beforeAll(() => {
    const packed = run('cpack', ['-G', 'DEB', '-B', packageDir], { cwd: buildDir });
    expect(packed.status, packed.output).toBe(0);
    deb = join(
      packageDir,
      readdirSync(packageDir).find((f) => f.endsWith('.deb'))!,
    );
  });

  afterAll(() => rmSync(packageDir, { recursive: true, force: true }));

  it('holds the installed files and dependencies that dpkg-shlibdeps computed', () => {
    const contents = execFileSync('dpkg-deb', ['--contents', deb], { encoding: 'utf8' });
    const listed = contents.split('\n').map((line) => line.split(/\s+/).at(5) ?? '');
    for (const file of expectedFiles) expect(listed, file).toContain(`./${file}`);
    const depends = execFileSync('dpkg-deb', ['--field', deb, 'Depends'], { encoding: 'utf8' });
    expect(depends).toMatch(/libwebkit2gtk-4\.1-0 \(>= [^)]+\)/);
    expect(depends).toMatch(/libgtk-3-0 \(>= [^)]+\)/);
    expect(depends).toMatch(/libbrotli/);
  });

  it('passes lintian without errors', () => {
    const linted = run('lintian', ['--no-tag-display-limit', deb]);
    console.info(`lintian ${deb}:\n${linted.output}`);
    expect(linted.output).not.toMatch(/^E: /m);
    expect(linted.status, linted.output).toBe(0);
  });
});
