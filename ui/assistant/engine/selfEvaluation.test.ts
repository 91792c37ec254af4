import { describe, expect, it } from 'vitest';
import type { AssistantData } from '../data/assistantData';
import {
  EVALUATION_KEY,
  examplePasses,
  parserExamples,
  rateParser,
  ratingAnswer,
} from './selfEvaluation';

function freshData(values: Record<string, string> = {}): AssistantData {
  return { values, mode: 'fallback', modeAuto: true, model: '', allowed: [] };
}

const fixedClock = () => new Date('2026-12-15T12:00:00.000Z');

describe('parser examples', () => {
  it('holds 175 rows with the published spread over 32 tools', () => {
    expect(parserExamples).toHaveLength(175);
    const perTool: Record<string, number> = {};
    for (const example of parserExamples) perTool[example.tool] = (perTool[example.tool] ?? 0) + 1;
    expect(Object.keys(perTool)).toHaveLength(32);
    expect(perTool).toMatchObject({
      open_app: 43,
      calculate: 24,
      search: 15,
      weather: 15,
      remember: 7,
      add_reminder: 6,
      news: 6,
    });
    expect(parserExamples[0]).toEqual({
      text: 'افتح الحاسبة',
      tool: 'open_app',
      args: { id: 'calc' },
    });
    expect(parserExamples.at(-1)?.tool).toBe('search_books');
  });
});

describe('rateParser', () => {
  it('scores 175/175, stores the record and saves before answering', async () => {
    const data = freshData({ 'nirva-agent-notes': '[]', [EVALUATION_KEY]: '{"passed":1}' });
    const saved: string[] = [];
    const answer = await rateParser(
      data,
      async (record) => {
        saved.push(JSON.stringify(record.values));
      },
      parserExamples,
      fixedClock,
    );
    expect(answer).toEqual(['دقة النواة: 100.0% (175/175)']);
    expect(data.values[EVALUATION_KEY]).toBe(
      '{"passed":175,"total":175,"accuracy":1,"date":"2026-12-15T12:00:00.000Z"}',
    );
    expect(data.values['nirva-agent-notes']).toBe('[]');
    expect(Object.keys(data.values)).toHaveLength(2);
    expect(saved).toEqual([JSON.stringify(data.values)]);
  });

  it('propagates a failed save with the score kept in memory', async () => {
    const data = freshData();
    await expect(
      rateParser(data, async () => Promise.reject(new Error('disk full'))),
    ).rejects.toThrow('disk full');
    expect(JSON.parse(data.values[EVALUATION_KEY] ?? '{}')).toMatchObject({
      passed: 175,
      total: 175,
    });
  });

  it('compares arguments in order: fields in another order fail', async () => {
    const swapped = {
      text: 'ذكرني بعد ساعتين اشرب موية',
      tool: 'add_reminder' as const,
      args: { when: 'بعد ساعتين', text: 'بعد ساعتين اشرب موية' },
    };
    expect(examplePasses(swapped)).toBe(false);
    expect(
      examplePasses({ ...swapped, args: { text: swapped.args.text, when: swapped.args.when } }),
    ).toBe(true);
    expect(
      examplePasses({ text: 'افتح سورة البقرة', tool: 'quran', args: { surah: '2', ayah: 1 } }),
    ).toBe(false);
    const answer = await rateParser(freshData(), async () => {}, [
      ...parserExamples.slice(1),
      swapped,
    ]);
    expect(answer).toEqual(['دقة النواة: 99.4% (174/175)']);
  });

  it('counts a raised error or nothing as a failure', () => {
    expect(examplePasses({ text: 'ذكرني', tool: 'reminder', args: { text: '' } })).toBe(false);
    expect(examplePasses({ text: '2+2', tool: 'calculate', args: { expr: '2+2' } })).toBe(false);
  });

  it.each([
    [175, 175, 'دقة النواة: 100.0% (175/175)'],
    [174, 175, 'دقة النواة: 99.4% (174/175)'],
    [0, 175, 'دقة النواة: 0.0% (0/175)'],
  ])('writes %i/%i as %s', (passed, total, text) => {
    expect(ratingAnswer(passed, total)).toBe(text);
  });
});
