// The front end as a plain web page in Chromium: routes, titles, layout, theme, accessibility.
import { AxeBuilder } from '@axe-core/playwright';
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { PRODUCT_TITLE } from '../../ui/config/product';
import { FIRST_SCREEN_FACES, FONT_SAMPLES, PAINTED_IN_PACKED_FACES } from '../firstScreenFonts';
import { MODEL_PROBES, pageFixture, SCREENSHOTS } from './pageFixture';

const HOME_TITLE = PRODUCT_TITLE;
const PDF_TITLE = 'استوديو PDF · نيرفا';
const CV_TITLE = 'منشئ السيرة الذاتية · نيرفا';
const LOADING_TEXT = 'جارٍ فتح الأداة…';

const site = pageFixture();
let page: Page;
let requested: string[];
// A page given a stand-in desktop bridge loads the shell services like the desktop does.
let pageHasBridge = false;

afterEach(async () => {
  await page?.close();
  // Fonts, scripts and images all come with the app: nothing leaves the loopback server
  // except the assistant's probes for local model servers on the same machine.
  const outside = requested.filter(
    (url) =>
      !url.startsWith(`${site.origin}/`) && !/^(data|blob):/.test(url) && !MODEL_PROBES.has(url),
  );
  expect(outside).toEqual([]);
  // A plain page never needs the desktop shell's services.
  if (!pageHasBridge) {
    expect(requested.filter((url) => url.includes('shellServices'))).toEqual([]);
  }
  pageHasBridge = false;
});

async function openAt(
  fragment: string,
  viewport = { width: 1180, height: 820 },
  beforeLoad: (p: Page) => Promise<void> = async () => {},
): Promise<Page> {
  requested = [];
  page = await site.newPage(viewport);
  page.on('request', (request) => requested.push(request.url()));
  await beforeLoad(page);
  await page.goto(`${site.origin}/${fragment}`);
  return page;
}

const homeHeading = (p: Page) => p.getByRole('heading', { level: 1, name: HOME_TITLE });
const toolFrame = (p: Page, name: string) => p.getByRole('region', { name });
const locationHash = (p: Page) => p.evaluate(() => window.location.hash);

async function expectHome(p: Page): Promise<void> {
  await homeHeading(p).waitFor();
  await expect.poll(() => p.title()).toBe(HOME_TITLE);
  expect(await locationHash(p)).toBe('');
  expect(p.url()).not.toContain('#');
}

describe('routes and titles', () => {
  it.each([
    ['#pdf', 'استوديو PDF', PDF_TITLE],
    ['#cv', 'منشئ السيرة الذاتية', CV_TITLE],
  ])('starting at %s opens that tool directly', async (fragment, tool, title) => {
    const p = await openAt(fragment);
    await toolFrame(p, tool).getByRole('heading', { level: 1, name: tool }).waitFor();
    await expect.poll(() => p.title()).toBe(title);
    expect(await locationHash(p)).toBe(fragment);
    await expect
      .poll(() =>
        p.getByText('يعمل على جهازك بالكامل: لا رفع لملفاتك، ويعمل دون اتصال بالإنترنت.').count(),
      )
      .toBe(1);
  });

  it.each(['', '#', '#PDF', '#home', '#Cv', '#settings'])(
    'starting at "%s" opens home and clears the fragment',
    async (fragment) => {
      const p = await openAt(fragment);
      await expectHome(p);
      await expect.poll(() => p.getByRole('button', { name: /افتح الأداة/ }).count()).toBe(2);
    },
  );

  it('moves through the cards and back home, scrolling to the top', async () => {
    const p = await openAt('', { width: 360, height: 240 });
    await homeHeading(p).waitFor();
    await p.getByRole('button', { name: /منشئ السيرة الذاتية/ }).click();
    const frame = toolFrame(p, 'منشئ السيرة الذاتية');
    await frame.waitFor();
    await expect.poll(() => p.title()).toBe(CV_TITLE);
    expect(await locationHash(p)).toBe('#cv');

    // Scrolled down, the home button is pressed without scrolling it into view first.
    await p.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    expect(await p.evaluate(() => window.scrollY)).toBeGreaterThan(0);
    await p.evaluate(() => {
      const home = [...document.querySelectorAll('button')].find((b) =>
        b.textContent?.includes('الرئيسية'),
      );
      home?.click();
    });
    await expectHome(p);
    expect(await p.evaluate(() => window.scrollY)).toBe(0);

    await p.getByRole('button', { name: /استوديو PDF/ }).click();
    await toolFrame(p, 'استوديو PDF').waitFor();
    await expect.poll(() => p.title()).toBe(PDF_TITLE);
    expect(await locationHash(p)).toBe('#pdf');
  });

  it('shows the loading line on the first visit only', async () => {
    const p = await openAt('');
    await homeHeading(p).waitFor();
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    await p.route(/\/assets\/PdfStudioApp-[^/]+\.js$/, async (route) => {
      await held;
      await route.continue();
    });

    await p.getByRole('button', { name: /استوديو PDF/ }).click();
    await p.getByText(LOADING_TEXT).waitFor();
    release();
    await toolFrame(p, 'استوديو PDF').waitFor();
    expect(await p.getByText(LOADING_TEXT).count()).toBe(0);

    await p.getByRole('button', { name: 'الرئيسية' }).click();
    await homeHeading(p).waitFor();
    const sawLoading = await p.evaluate(async () => {
      let seen = false;
      const observer = new MutationObserver(() => {
        if (document.body.textContent?.includes('جارٍ فتح الأداة')) seen = true;
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      const card = [...document.querySelectorAll('button')].find((b) =>
        b.textContent?.includes('استوديو PDF'),
      );
      card?.click();
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
      observer.disconnect();
      return seen;
    });
    expect(sawLoading).toBe(false);
    await toolFrame(p, 'استوديو PDF').waitFor();
  });

  it('announces the assistant card with the "qurmo-open" event', async () => {
    const p = await openAt('');
    await homeHeading(p).waitFor();
    await p.evaluate(() => {
      const counter = { opened: 0 };
      Object.assign(window, { assistantOpenCount: counter });
      window.addEventListener('qurmo-open', () => (counter.opened += 1));
    });
    await p.getByRole('button', { name: /الحاسبة والملاحظات والتذكيرات/ }).click();
    const opened = () =>
      p.evaluate(
        () =>
          (window as unknown as { assistantOpenCount: { opened: number } }).assistantOpenCount
            .opened,
      );
    // A click made before React has taken the home over is held and carried out once it has,
    // which on a busy machine comes after the click returns.
    await expect.poll(opened).toBe(1);
    await p.waitForTimeout(300);
    expect(await opened()).toBe(1);
  });

  it('tells a desktop host once that the first screen has painted, painted in its fonts and answers input', async () => {
    requested = [];
    page = await site.browser.context.newPage();
    page.on('request', (request) => requested.push(request.url()));
    pageHasBridge = true;
    await page.addInitScript(() => {
      const state = { stages: [] as string[], fontsReadyFirst: false };
      Object.assign(window, {
        paintState: state,
        __NIRVA_BRIDGE__: {
          notifyPainted: (stage: string) => {
            if (stage === 'fonts') state.fontsReadyFirst = document.fonts.status === 'loaded';
            state.stages.push(stage);
          },
        },
      });
    });
    const paintState = () =>
      page.evaluate(
        () =>
          (window as unknown as { paintState: { stages: string[]; fontsReadyFirst: boolean } })
            .paintState,
      );
    await page.goto(`${site.origin}/`);
    await homeHeading(page).waitFor();
    // The home is painted from its built markup before React's handlers are attached. Its web
    // fonts may land before or after that on a loaded machine; each stage is told once.
    await expect.poll(async () => (await paintState()).stages.length).toBe(3);
    const { stages } = await paintState();
    expect(stages[0]).toBe('first');
    expect([...stages].sort()).toEqual(['first', 'fonts', 'interactive']);
    expect((await paintState()).fontsReadyFirst).toBe(true);
    await page.getByRole('button', { name: /استوديو PDF/ }).click();
    await toolFrame(page, 'استوديو PDF').waitFor();
    expect((await paintState()).stages).toEqual(['first', 'fonts', 'interactive']);
  });
});

describe('the home before React has taken it over', () => {
  // React's modules held back: the home is on screen from its built markup only.
  async function openHeld(): Promise<{ p: Page; release: () => void; errors: string[] }> {
    const errors: string[] = [];
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const p = await openAt('', undefined, async (fresh) => {
      fresh.on('console', (message) => {
        if (message.type() === 'error' && !message.text().startsWith('Failed to load resource'))
          errors.push(message.text());
      });
      fresh.on('pageerror', (error) => errors.push(error.message));
      await fresh.route(/\/assets\/startApp-[^/]+\.js$/, async (route) => {
        await held;
        await route.continue();
      });
    });
    await homeHeading(p).waitFor();
    return { p, release, errors };
  }

  const assistantPanel = (p: Page) => p.getByRole('dialog', { name: 'قرمو' });

  it.each([
    {
      what: 'a click on a tool card',
      act: (p: Page) => p.getByRole('button', { name: /منشئ السيرة الذاتية/ }).click(),
      shown: (p: Page) => toolFrame(p, 'منشئ السيرة الذاتية').waitFor(),
    },
    {
      what: 'Enter on a focused tool card',
      act: async (p: Page) => {
        await p.getByRole('button', { name: /استوديو PDF/ }).focus();
        await p.keyboard.press('Enter');
      },
      shown: (p: Page) => toolFrame(p, 'استوديو PDF').waitFor(),
    },
    {
      what: 'the assistant shortcut',
      act: (p: Page) => p.keyboard.press('Control+k'),
      shown: (p: Page) => assistantPanel(p).waitFor(),
    },
    {
      what: 'a click on the assistant card',
      act: (p: Page) => p.getByRole('button', { name: /الحاسبة والملاحظات والتذكيرات/ }).click(),
      shown: (p: Page) => assistantPanel(p).waitFor(),
    },
  ])('keeps $what and carries it out once React is in', async ({ act, shown }) => {
    const { p, release, errors } = await openHeld();
    await act(p);
    await p.waitForTimeout(200);
    // Held, not lost and not half done.
    expect(await locationHash(p)).toBe('');
    expect(await assistantPanel(p).count()).toBe(0);
    release();
    await shown(p);
    // Carried out once: a second replay would have moved on or closed the panel again.
    await p.waitForTimeout(300);
    await shown(p);
    expect(errors).toEqual([]);
  });

  it('shows the screen the fragment names by the time React is in', async () => {
    const { p, release, errors } = await openHeld();
    await p.evaluate(() => (window.location.hash = 'cv'));
    release();
    await toolFrame(p, 'منشئ السيرة الذاتية').waitFor();
    expect(await locationHash(p)).toBe('#cv');
    expect(await homeHeading(p).count()).toBe(0);
    expect(errors).toEqual([]);
  });

  it('is the same elements React then works with, with nothing to mend', async () => {
    const { p, release, errors } = await openHeld();
    await p.evaluate(() => {
      Object.assign(window, { builtHeading: document.querySelector('h1') });
    });
    // Tab keeps its native work meanwhile.
    await p.keyboard.press('Tab');
    expect(await p.evaluate(() => document.activeElement?.className)).toBe('qurmo-launch');
    release();
    // The assistant panel is fetched by React after it has taken the home over.
    await expect.poll(() => requested.some((url) => url.includes('AssistantPanel'))).toBe(true);
    expect(
      await p.evaluate(
        () => (window as unknown as { builtHeading: Element }).builtHeading.isConnected,
      ),
    ).toBe(true);
    expect(errors).toEqual([]);
  });
});

describe('layout and theme', () => {
  async function cardBoxes(p: Page) {
    const cards = p.getByRole('button', { name: /افتح الأداة/ });
    const first = await cards.nth(0).boundingBox();
    const second = await cards.nth(1).boundingBox();
    if (!first || !second) throw new Error('tool cards are not laid out');
    return { first, second };
  }

  const paddingInline = (p: Page) =>
    p.evaluate(() => getComputedStyle(document.querySelector('main') as Element).paddingLeft);

  it('shows one column of tool cards below 40rem', async () => {
    const p = await openAt('', { width: 639, height: 800 });
    await homeHeading(p).waitFor();
    const { first, second } = await cardBoxes(p);
    expect(second.y).toBeGreaterThanOrEqual(first.y + first.height);
    expect(Math.round(second.x)).toBe(Math.round(first.x));
    expect(await paddingInline(p)).toBe('16px');
  });

  it('shows two columns from 40rem, the first tool on the right', async () => {
    const p = await openAt('', { width: 640, height: 800 });
    await homeHeading(p).waitFor();
    const { first, second } = await cardBoxes(p);
    expect(Math.round(second.y)).toBe(Math.round(first.y));
    expect(first.x).toBeGreaterThan(second.x + second.width - 1);
    expect(await paddingInline(p)).toBe('32px');
  });

  it("keeps the home cards' own looks, also after a tool screen was shown", async () => {
    const p = await openAt('');
    await homeHeading(p).waitFor();
    const look = () =>
      p.evaluate(() => {
        const card = getComputedStyle(document.querySelector('.home .tool-card') as Element);
        return {
          padding: card.padding,
          radius: card.borderRadius,
          gap: card.rowGap,
          shadow: card.boxShadow !== 'none',
          cursor: card.cursor,
        };
      });
    const home = { padding: '20px', radius: '16px', gap: '12px', shadow: true, cursor: 'pointer' };
    expect(await look()).toEqual(home);
    await p.getByRole('button', { name: /منشئ السيرة الذاتية/ }).click();
    await toolFrame(p, 'منشئ السيرة الذاتية').waitFor();
    await p.getByRole('button', { name: 'الرئيسية' }).click();
    await homeHeading(p).waitFor();
    expect(await look()).toEqual(home);
  });

  const tokens = (p: Page) =>
    p.evaluate(() => {
      const body = getComputedStyle(document.body);
      return {
        background: body.backgroundColor,
        text: body.color,
        scheme: body.colorScheme,
        primary: getComputedStyle(document.documentElement)
          .getPropertyValue('--color-primary')
          .trim(),
      };
    });

  it('switches to the dark tokens with the system appearance, without reloading', async () => {
    const p = await openAt('');
    await homeHeading(p).waitFor();
    await p.emulateMedia({ colorScheme: 'light' });
    expect(await tokens(p)).toEqual({
      background: 'rgb(246, 245, 240)',
      text: 'rgb(25, 44, 42)',
      scheme: 'light',
      primary: '#146455',
    });
    await p.evaluate(() => Object.assign(window, { sameDocument: true }));
    await p.emulateMedia({ colorScheme: 'dark' });
    expect(await tokens(p)).toEqual({
      background: 'rgb(16, 28, 26)',
      text: 'rgb(226, 238, 231)',
      scheme: 'dark',
      primary: '#8ddbb9',
    });
    expect(await p.evaluate(() => 'sameDocument' in window)).toBe(true);
  });

  // The page headings keep the display font's regular face; the UA's bold must not leak in.
  it.each([
    ['', HOME_TITLE, '36px', '40px'],
    ['#pdf', 'استوديو PDF', '30px', '36px'],
    ['#cv', 'منشئ السيرة الذاتية', '30px', '36px'],
  ])('heading at "%s" is %s in the regular display face', async (fragment, name, size, line) => {
    const p = await openAt(fragment);
    const heading = p.getByRole('heading', { level: 1, name });
    await heading.waitFor();
    const look = await heading.evaluate((element) => {
      const style = getComputedStyle(element);
      return [style.fontFamily, style.fontSize, style.lineHeight, style.fontWeight];
    });
    expect(look).toEqual(['Amiri, "IBM Plex Sans Arabic", serif', size, line, '400']);
  });

  it('paints Arabic, Latin and digits in the packed faces, preloading exactly those it uses', async () => {
    const p = await openAt('');
    await homeHeading(p).waitFor();
    const fonts = await p.evaluate(
      async ([samples, faces]) => {
        await document.fonts.ready;
        // A face in use measures differently from the fallback it would otherwise get (large
        // enough that widths rounded to whole pixels still differ).
        const context = document.createElement('canvas').getContext('2d')!;
        const width = (font: string, text: string) => {
          context.font = font;
          return context.measureText(text).width;
        };
        const painted: string[] = [];
        for (const [role, family, generic, weights] of faces)
          for (const weight of weights)
            for (const [script, text] of Object.entries(samples)) {
              const packed = `${weight} 100px ${family}, ${generic}`;
              if (
                document.fonts.check(packed, text) &&
                width(packed, text) !== width(`${weight} 100px ${generic}`, text)
              )
                painted.push(`${role} ${weight} ${script}`);
            }
        return {
          painted,
          preloaded: [...document.querySelectorAll<HTMLLinkElement>('link[rel=preload][as=font]')]
            .map((link) => new URL(link.href).pathname)
            .sort(),
        };
      },
      [FONT_SAMPLES, FIRST_SCREEN_FACES] as const,
    );
    expect(fonts.painted).toEqual(PAINTED_IN_PACKED_FACES);
    const fontRequests = requested
      .map((url) => new URL(url).pathname)
      .filter((path) => /\.woff2?$/.test(path));
    // Each preloaded file is the one the style sheet asks for: fetched once, never a woff.
    expect([...fontRequests].sort()).toEqual(fonts.preloaded);
    expect(fonts.preloaded).toHaveLength(6);
    expect(
      fonts.preloaded.some((path) => /\/ibm-plex-sans-arabic-arabic-400-[^/]+\.woff2$/.test(path)),
    ).toBe(true);
  });

  it.each(['light', 'dark'] as const)(
    'has no serious or critical accessibility violations on the home screen (%s)',
    async (colorScheme) => {
      const p = await openAt('', { width: 1180, height: 820 });
      await p.emulateMedia({ colorScheme });
      await homeHeading(p).waitFor();
      await p.evaluate(() => document.fonts.ready);
      mkdirSync(SCREENSHOTS, { recursive: true });
      await p.screenshot({ path: `${SCREENSHOTS}/page-home-${colorScheme}.png`, fullPage: true });
      const results = await new AxeBuilder({ page: p }).analyze();
      const grave = results.violations
        .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
        .map(
          (violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(' ')}`,
        );
      expect(grave).toEqual([]);
    },
  );
});

describe('a tool module that cannot be fetched', () => {
  // The builder's looks: the sheet at A4 width, the form and preview in a grid.
  const builderLook = (p: Page) =>
    p.evaluate(() => {
      const sheet = document.querySelector('.cv-sheet');
      const work = document.querySelector('.cv-work');
      return sheet && work
        ? `${Math.round(parseFloat(getComputedStyle(sheet).width))} ${getComputedStyle(work).display}`
        : 'missing';
    });

  it('says so, and opens the tool, styled, on a retry', async () => {
    const file = /\/assets\/CvBuilderApp-[^/]+\.js$/;
    const p = await openAt('');
    await homeHeading(p).waitFor();
    // Offline until the failure shows (the preload and the import may each ask once).
    let offline = true;
    let refused = 0;
    await p.route(file, async (route) => {
      if (offline) {
        refused += 1;
        await route.abort('internetdisconnected');
      } else await route.continue();
    });
    await p.getByRole('button', { name: /منشئ السيرة الذاتية/ }).click();
    await p.getByRole('alert').getByText('تعذّر فتح الأداة', { exact: false }).waitFor();
    offline = false;
    expect(refused).toBeGreaterThan(0);
    await p.getByRole('button', { name: 'إعادة المحاولة' }).click();
    await toolFrame(p, 'منشئ السيرة الذاتية').waitFor({ timeout: 10_000 });
    await expect.poll(() => p.title()).toBe(CV_TITLE);
    await expect.poll(() => builderLook(p)).toBe('794 grid');
  });
});
