import { describe, expect, it } from 'vitest';
import { defaultAssistantData } from '../data/assistantData';
import type { LocalModel } from '../runtime/connectors';
import {
  consentGranted,
  discoveryStatus,
  dueReminders,
  failureText,
  keyToAllow,
  modeLine,
  nextFocusIndex,
  readReminderList,
  selectedModel,
} from './panelRules';

const first: LocalModel = { base: 'http://127.0.0.1:11434', name: 'qwen2.5:3b', kind: 'ollama' };
const second: LocalModel = { base: 'http://127.0.0.1:8080', name: 'llama', kind: 'openai' };

describe('selected model', () => {
  it.each([
    ['the stored model when still found', 'http://127.0.0.1:8080|llama', second],
    ['the first model when the stored one is gone', 'http://127.0.0.1:1234|old', first],
    ['the first model when none is stored', '', first],
  ])('is %s', (_, stored, expected) => {
    expect(selectedModel([first, second], stored)).toEqual(expected);
  });

  it('is none without models', () => {
    expect(selectedModel([], 'http://127.0.0.1:8080|llama')).toBeUndefined();
  });
});

describe('status and mode lines', () => {
  it.each([
    [2, 'fallback', 'اكتُشف نموذجان محليان'],
    [0, 'cloud', 'قرمو يعمل عبر السحابة — لا يحتاج نموذجًا على جهازك'],
    [0, 'local', 'لا يوجد خادم محلي متصل — الأدوات المحلية جاهزة'],
    [0, 'fallback', 'لا يوجد خادم محلي متصل — الأدوات المحلية جاهزة'],
  ] as const)('%i models in %s mode', (count, mode, text) => {
    expect(discoveryStatus(count, mode)).toBe(text);
  });

  it.each([
    ['local', true, 'محلي فقط'],
    ['cloud', true, 'سحابة'],
    ['fallback', true, 'محلي ثم سحابة — المحلي متصل'],
    ['fallback', false, 'محلي ثم سحابة'],
  ] as const)('%s with a model: %s', (mode, hasModel, text) => {
    expect(modeLine(mode, hasModel)).toBe(text);
  });
});

describe('consent rules', () => {
  it('a granted key answers alone; a question without a key always asks', () => {
    const data = { ...defaultAssistantData(), allowed: ['save_text'] };
    expect(consentGranted(data, 'save_text')).toBe(true);
    expect(consentGranted(data, 'read_text')).toBe(false);
    expect(consentGranted(data, undefined)).toBe(false);
  });

  it.each([
    [true, true, 'open_url', 'open_url'],
    [false, true, 'open_url', undefined],
    [true, false, 'open_url', undefined],
    [true, true, undefined, undefined],
  ])('confirmed %s, box %s, key %s → allows %s', (confirmed, ticked, key, expected) => {
    expect(keyToAllow(confirmed, ticked, key)).toBe(expected);
  });
});

describe('due reminders', () => {
  const now = Date.parse('2026-12-15T12:00:00Z');
  it('are those with a due time not later than now and not yet announced, in order', () => {
    const list = [
      { id: 'a', text: 'past', createdAt: '', dueAt: '2026-12-15T11:00:00Z' },
      { id: 'b', text: 'no due', createdAt: '' },
      { id: 'c', text: 'future', createdAt: '', dueAt: '2026-12-15T12:00:01Z' },
      { id: 'd', text: 'done', createdAt: '', dueAt: '2026-12-15T10:00:00Z', notified: true },
      { id: 'e', text: 'exactly now', createdAt: '', dueAt: '2026-12-15T12:00:00Z' },
      'not a record',
      { id: 'f', text: 'bad date', createdAt: '', dueAt: 'tomorrow' },
    ];
    expect(dueReminders(list, now).map((item) => item.id)).toEqual(['a', 'e']);
  });

  it('read from the record: absent is empty, a non-list or non-JSON text fails', () => {
    expect(readReminderList({})).toEqual([]);
    expect(readReminderList({ 'nirva-agent-reminders': '[1]' })).toEqual([1]);
    expect(() => readReminderList({ 'nirva-agent-reminders': '{' })).toThrow();
    expect(() => readReminderList({ 'nirva-agent-reminders': '{}' })).toThrow();
  });
});

describe('focus order', () => {
  it.each([
    [3, 0, false, 1],
    [3, 2, false, 0],
    [3, -1, false, 0],
    [3, 0, true, 2],
    [3, -1, true, 2],
    [3, 1, true, 0],
    [0, -1, false, -1],
  ])('%i elements, at %i, backwards %s → %i', (count, current, backwards, next) => {
    expect(nextFocusIndex(count, current, backwards)).toBe(next);
  });
});

it('failure text puts the prefix before the message or the thrown value', () => {
  expect(failureText(new Error('تعبير غير مدعوم'))).toBe(
    'تعذر التنفيذ أو الاتصال. الأدوات المحلية تعمل. تعبير غير مدعوم',
  );
  expect(failureText('نص')).toBe('تعذر التنفيذ أو الاتصال. الأدوات المحلية تعمل. نص');
});
