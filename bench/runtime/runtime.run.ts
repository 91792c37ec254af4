// Prints the end-to-end latency of one `run` over the 175 parser examples on
// the rule-based path: no model, `local` mode, every confirmation agreed at
// once, and the weather and news services answered in-process (no network).
// Figures only; nothing here is asserted.
import { it } from 'vitest';
import { parserExamples } from '../../ui/assistant/engine/selfEvaluation';
import { createAssistantRuntime } from '../../ui/assistant/runtime/runtime';
import { defaultAssistantData, type AssistantData } from '../../ui/assistant/data/assistantData';

const cannedReplies: [string, unknown][] = [
  ['/v1/search', { results: [{ name: 'الرياض', latitude: 24.68773, longitude: 46.72185 }] }],
  ['/v1/forecast', { current: { temperature_2m: 31.4, wind_speed_10m: 12 } }],
  ['/api/news', { items: [{ title: 'عنوان', href: 'https://news.example/1' }] }],
];

async function inProcessFetch(input: string): Promise<Response> {
  const path = new URL(input).pathname;
  const body = cannedReplies.find(([prefix]) => path === prefix)?.[1] ?? {};
  return new Response(JSON.stringify(body), { headers: { 'content-type': 'application/json' } });
}

function newRuntime() {
  let data: AssistantData = { ...defaultAssistantData(), mode: 'local', modeAuto: false };
  return createAssistantRuntime(
    {
      record: () => data,
      save: async (changed) => {
        if (changed) data = changed;
      },
      confirm: async () => true,
      navigate: () => {},
      notify: () => {},
      external: async () => {},
      fetcher: inProcessFetch,
    },
    () => null,
  );
}

/** Latency of each example, in milliseconds, over one fresh record. */
async function oneRound(): Promise<{ times: number[]; failures: number }> {
  const runtime = newRuntime();
  const times: number[] = [];
  let failures = 0;
  for (const example of parserExamples) {
    const start = performance.now();
    try {
      await runtime.run(example.text);
    } catch {
      failures += 1; // refused tools (delete_note, delete_reminder) still count
    }
    times.push(performance.now() - start);
  }
  return { times, failures };
}

function percentile(sorted: number[], fraction: number): number {
  return sorted[Math.max(0, Math.ceil(fraction * sorted.length) - 1)] ?? 0;
}

it('runtime run benchmark', async () => {
  for (let round = 0; round < 3; round += 1) await oneRound(); // warm up

  const rounds = 30;
  const samples: number[] = [];
  let failures = 0;
  for (let round = 0; round < rounds; round += 1) {
    const result = await oneRound();
    samples.push(...result.times);
    failures = result.failures;
  }
  samples.sort((a, b) => a - b);
  console.log(
    [
      `run over ${parserExamples.length} examples x ${rounds} rounds (${samples.length} runs, ` +
        `${failures} refused per round, rule-based path, no network):`,
      `  median ${percentile(samples, 0.5).toFixed(3)} ms, p99 ${percentile(samples, 0.99).toFixed(3)} ms, ` +
        `max ${(samples[samples.length - 1] ?? 0).toFixed(3)} ms`,
    ].join('\n'),
  );
});
