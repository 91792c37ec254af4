import fc from 'fast-check';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import * as engineMessages from '../engine/messages';
import type { AssistantMode } from '../data/assistantData';
import { connectorMessages, type LocalModelKind } from './connectors';
import { toolRegistry } from '../tools/registry';
import { failureSentence } from './networkFailures';
import { runtimeMessages } from './runtime';
import { runtimeHarness } from '../../../testing/runtimeHarness';
import {
  json,
  redirect,
  slow,
  startTestServer,
  text,
  type Reply,
  type TestServer,
} from '../../../testing/httpServer';

const toolNames = Object.keys(toolRegistry);

const statedSentences = new Set<string>([
  ...Object.values(runtimeMessages),
  ...Object.values(connectorMessages),
  ...(Object.values(engineMessages) as unknown[]).filter(
    (value): value is string => typeof value === 'string',
  ),
  'النص مطلوب',
  ...(['unreachable', 'timeout', 'redirect', 'notJson', 'tooLarge'] as const).flatMap((kind) =>
    (['local', 'cloud', 'weather', 'news', 'service'] as const).map((peer) =>
      failureSentence(kind, peer),
    ),
  ),
]);

/** True for the failures a run may end with; anything else is a fault. */
function isExpectedFailure(error: unknown): boolean {
  if (!(error instanceof Error)) return false;
  const { message } = error;
  if (statedSentences.has(message)) return true;
  if (/^تعذر الاتصال \(\d{3}\)$/.test(message)) return true;
  // Validation errors list their problems as JSON.
  try {
    return Array.isArray(JSON.parse(message));
  } catch {
    return false;
  }
}

const phrases = [
  'احسب 2+3',
  'احسب ١/٠',
  'حل x^2-5x+6=0',
  'طقس الرياض',
  'طقس',
  'اخبار العالم',
  'افتح الاخبار',
  'افتح الحاسبة',
  'افتح الكتب',
  'افتح PDF',
  'افتح سيرتي',
  'اضف ملاحظة اشتري خبز',
  'ذكرني بعد ساعتين اشرب موية',
  'تذكر ان مدينتي جدة',
  'انس مدينتي',
  'امسح الذاكرة',
  'اعرض ملاحظاتي',
  'احذف ملاحظة ١',
  'اسأل قرمو عن الرياض',
  'كم عمر الارض',
  'كم الساعة',
  'التاريخ الهجري',
  'https://nirva.example/books',
  'اشتري خبز وحليب',
  'قيّم قرمو',
];

const requestText = fc.oneof(
  fc.string({ maxLength: 40 }),
  fc.string({ unit: 'grapheme', maxLength: 40 }),
  fc.constantFrom(...phrases),
  fc
    .array(fc.oneof(fc.constantFrom(...phrases), fc.string({ maxLength: 12 })), {
      minLength: 2,
      maxLength: 4,
    })
    .map((parts) => parts.join(' ثم ')),
);

const toolChoice = fc
  .record({
    tool: fc.oneof(fc.constantFrom(...toolNames), fc.string({ maxLength: 8 })),
    args: fc.dictionary(
      fc.constantFrom('text', 'id', 'q', 'expr', 'city', 'url', 'when', 'theme', 'x'),
      fc.oneof(
        fc.string({ maxLength: 12 }),
        fc.integer(),
        fc.constant('https://nirva.example/news'),
      ),
      { maxKeys: 2 },
    ),
  })
  .map((call) => JSON.stringify(call));

const modelContent = fc.oneof(toolChoice, fc.string({ maxLength: 30 }), fc.constant('   '));

const nonsense: fc.Arbitrary<Reply> = fc.oneof(
  fc.constantFrom(
    text('<html>not json</html>'),
    text('', 204),
    json(null),
    json([]),
    json({}),
    json({ error: 'x' }, 500),
    text('busy', 503),
    redirect('http://127.0.0.1:9/elsewhere'),
    slow(500, json({ late: true })),
  ),
  fc.jsonValue({ maxDepth: 3 }).map((value) => json(value)),
  modelContent.map((content) => json({ message: { content } })),
  modelContent.map((content) => json({ choices: [{ message: { content } }] })),
  fc
    .record({
      success: fc.option(fc.boolean(), { nil: undefined }),
      reply: fc.oneof(fc.string({ maxLength: 20 }), fc.integer()),
      citations: fc.array(
        fc.oneof(fc.webUrl(), fc.record({ url: fc.oneof(fc.webUrl(), fc.integer()) })),
        { maxLength: 3 },
      ),
    })
    .map((body) => json(body)),
  fc
    .array(fc.record({ title: fc.oneof(fc.string(), fc.integer()), href: fc.webUrl() }), {
      maxLength: 9,
    })
    .map((items) => json({ items })),
  fc
    .record({
      name: fc.oneof(fc.string(), fc.constant(null)),
      latitude: fc.oneof(fc.double(), fc.string({ maxLength: 5 })),
      longitude: fc.double({ noNaN: true }),
    })
    .map((place) => json({ results: [place] })),
  fc
    .record({
      temperature_2m: fc.oneof(fc.double(), fc.constant(null)),
      wind_speed_10m: fc.double(),
    })
    .map((current) => json({ current })),
);

function withDeadline<T>(promise: Promise<T>, ms: number): Promise<T> {
  let timer: NodeJS.Timeout | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`run did not end within ${ms} ms`)), ms);
  });
  return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

describe('run over random requests with servers answering nonsense', () => {
  let local: TestServer;
  let services: TestServer;
  const unhandled: unknown[] = [];
  const onUnhandled = (reason: unknown) => unhandled.push(reason);

  beforeAll(async () => {
    local = await startTestServer();
    services = await startTestServer();
    process.on('unhandledRejection', onUnhandled);
  });
  afterAll(async () => {
    process.off('unhandledRejection', onUnhandled);
    await Promise.all([local.close(), services.close()]);
  });

  it('always ends with results or an expected error, never hangs', async () => {
    await fc.assert(
      fc.asyncProperty(
        requestText,
        fc.constantFrom<AssistantMode>('local', 'fallback', 'cloud'),
        fc.option(fc.constantFrom<LocalModelKind>('ollama', 'openai'), { nil: null }),
        fc.array(nonsense, { minLength: 1, maxLength: 5 }),
        fc.array(nonsense, { minLength: 1, maxLength: 5 }),
        fc.boolean(),
        fc.boolean(),
        async (request, mode, modelKind, localReplies, serviceReplies, agree, allowLinks) => {
          const serveInTurn = (replies: Reply[]) => {
            let next = 0;
            return () => replies[next++ % replies.length]!;
          };
          local.handle(serveInTurn(localReplies));
          services.handle(serveInTurn(serviceReplies));
          const { runtime } = runtimeHarness({
            mode,
            model: modelKind ? { base: local.origin, kind: modelKind } : null,
            answer: () => agree,
            allowed: allowLinks ? ['open_url'] : [],
            config: {
              webEditionOrigin: services.origin,
              openMeteoGeocodingOrigin: services.origin,
              openMeteoForecastOrigin: services.origin,
              connectors: {
                localServers: [{ base: local.origin, kind: modelKind ?? 'ollama' }],
                assistantServiceOrigin: services.origin,
                requestTimeoutMs: 300,
              },
            },
          });
          try {
            const results = await withDeadline(runtime.run(request), 5_000);
            expect(Array.isArray(results)).toBe(true);
          } catch (error) {
            if (!isExpectedFailure(error)) throw error;
          }
        },
      ),
      { numRuns: 300 },
    );
    expect(unhandled).toEqual([]);
  }, 90_000);
});
