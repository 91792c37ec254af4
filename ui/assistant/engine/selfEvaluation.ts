// The parser's self-check: runs every built-in example, stores the score in
// the assistant data under "evaluation" and answers with the accuracy.
import type { AssistantData } from '../data/assistantData';
import { parseIntent } from './intentParser';
import { parserExamples, type ParserExample } from './parserExamples';

export { parserExamples, type ParserExample } from './parserExamples';

export const RATING_REQUEST = 'قيّم قرمو';
export const EVALUATION_KEY = 'evaluation';

export interface ScoreRecord {
  readonly passed: number;
  readonly total: number;
  /** passed ÷ total, from 0 to 1. */
  readonly accuracy: number;
  /** Moment of the rating, ISO 8601 in UTC. */
  readonly date: string;
}

/** Exact match: same tool, same arguments in the same order with the same types. */
export function examplePasses(example: ParserExample, parse = parseIntent): boolean {
  let call;
  try {
    call = parse(example.text);
  } catch {
    return false;
  }
  return (
    call !== null &&
    call.tool === example.tool &&
    JSON.stringify(call.args) === JSON.stringify(example.args)
  );
}

export function ratingAnswer(passed: number, total: number): string {
  const percent = ((100 * passed) / total).toFixed(1);
  return `دقة النواة: ${percent}% (${passed}/${total})`;
}

/**
 * Rates the parser over the examples, writes the score record into `data`
 * (replacing any earlier one) and saves before answering. A failed save
 * propagates; the score then stays in memory only.
 */
export async function rateParser(
  data: Pick<AssistantData, 'values'>,
  save: (data: AssistantData) => Promise<void>,
  examples: readonly ParserExample[] = parserExamples,
  now: () => Date = () => new Date(),
): Promise<string[]> {
  const passed = examples.filter((example) => examplePasses(example)).length;
  const total = examples.length;
  const record: ScoreRecord = {
    passed,
    total,
    accuracy: total === 0 ? 0 : passed / total,
    date: now().toISOString(),
  };
  data.values[EVALUATION_KEY] = JSON.stringify(record);
  await save(data as AssistantData);
  return [ratingAnswer(passed, total)];
}
