// Prints parseIntent throughput over the 175 built-in examples and the time of
// one rateParser run. Figures only; nothing here is asserted.
import { it } from 'vitest';
import { parseIntent } from '../../ui/assistant/engine/intentParser';
import { parserExamples, rateParser } from '../../ui/assistant/engine/selfEvaluation';
import { defaultAssistantData } from '../../ui/assistant/data/assistantData';

function parseAll(): number {
  let calls = 0;
  for (const example of parserExamples) {
    try {
      parseIntent(example.text);
    } catch {
      // a rejected call still counts as a parse
    }
    calls += 1;
  }
  return calls;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

it('parser benchmark', async () => {
  for (let i = 0; i < 50; i += 1) parseAll(); // warm up

  const rounds: number[] = [];
  for (let round = 0; round < 7; round += 1) {
    let calls = 0;
    const start = performance.now();
    while (performance.now() - start < 300) calls += parseAll();
    rounds.push((calls / (performance.now() - start)) * 1000);
  }

  const rateTimes: number[] = [];
  for (let run = 0; run < 30; run += 1) {
    const data = defaultAssistantData();
    const start = performance.now();
    await rateParser(data, async () => {});
    rateTimes.push(performance.now() - start);
  }

  console.log(
    [
      `parseIntent over ${parserExamples.length} examples: ${Math.round(median(rounds))} calls/s ` +
        `(median of 7 rounds of 300 ms; min ${Math.round(Math.min(...rounds))}, max ${Math.round(Math.max(...rounds))})`,
      `rateParser, one run: median ${median(rateTimes).toFixed(2)} ms, first (cold) ${rateTimes[0]?.toFixed(2)} ms, ` +
        `min ${Math.min(...rateTimes).toFixed(2)} ms over ${rateTimes.length} runs (save is a no-op)`,
    ].join('\n'),
  );
});
