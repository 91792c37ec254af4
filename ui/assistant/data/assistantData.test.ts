import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  DAMAGED_ASSISTANT_DATA_MESSAGE,
  defaultAssistantData,
  effectiveMode,
  loadAssistantData,
  saveAssistantData,
  type AssistantData,
} from './assistantData';
import {
  deferred,
  fakeBridge,
  installPage,
  memoryStorage,
  settle,
  type Deferred,
} from '../../../testing/fakeBridge';

afterEach(() => {
  vi.unstubAllGlobals();
});

const DEFAULT: AssistantData = {
  values: {},
  mode: 'fallback',
  modeAuto: true,
  model: '',
  allowed: [],
};

describe('loadAssistantData reading rules', () => {
  it.each<[string, string, AssistantData]>([
    ['empty text', '', DEFAULT],
    ['only an empty values object', '{"values":{}}', DEFAULT],
    [
      'a whole record',
      '{"values":{"k":"v"},"mode":"local","modeAuto":false,"model":"http://127.0.0.1:11434|qwen","allowed":["open_url"]}',
      {
        values: { k: 'v' },
        mode: 'local',
        modeAuto: false,
        model: 'http://127.0.0.1:11434|qwen',
        allowed: ['open_url'],
      },
    ],
    [
      'cloud without modeAuto',
      '{"values":{},"mode":"cloud"}',
      { ...DEFAULT, mode: 'cloud', modeAuto: false },
    ],
    [
      'local without modeAuto',
      '{"values":{},"mode":"local"}',
      { ...DEFAULT, mode: 'local', modeAuto: false },
    ],
    ['a mode outside the three', '{"values":{},"mode":"Cloud"}', DEFAULT],
    [
      'a bad mode with modeAuto false',
      '{"values":{},"mode":7,"modeAuto":false}',
      { ...DEFAULT, modeAuto: false },
    ],
    [
      'modeAuto not a boolean',
      '{"values":{},"mode":"cloud","modeAuto":"yes"}',
      { ...DEFAULT, mode: 'cloud', modeAuto: false },
    ],
    ['model not a text', '{"values":{},"model":42}', DEFAULT],
    [
      'allowed holding a number',
      '{"values":{},"allowed":["a",1,"b",null]}',
      { ...DEFAULT, allowed: ['a', 'b'] },
    ],
    ['allowed not a list', '{"values":{},"allowed":"open_url"}', DEFAULT],
    [
      'unknown fields dropped',
      '{"values":{"a":"1"},"extra":true}',
      { ...DEFAULT, values: { a: '1' } },
    ],
  ])('%s', async (_name, stored, expected) => {
    installPage();
    vi.stubGlobal('localStorage', memoryStorage({ 'desktop-agent': stored }));
    const loaded = await loadAssistantData();
    expect(loaded).toStrictEqual(expected);
  });

  it('gives the default record when nothing is stored', async () => {
    installPage();
    vi.stubGlobal('localStorage', memoryStorage());
    expect(await loadAssistantData()).toStrictEqual(DEFAULT);
  });

  it.each([
    ['values a list', '{"values":[]}'],
    ['values null', '{"values":null}'],
    ['values holding a number', '{"values":{"a":"x","b":1}}'],
    ['values missing', '{"mode":"local"}'],
    ['a bare number', '42'],
    ['null', 'null'],
    ['a text', '"values"'],
    ['a list', '[{"values":{}}]'],
  ])('refuses damaged data (%s) and writes nothing', async (_name, stored) => {
    const bridge = fakeBridge({ agent_load: () => stored, agent_save: () => null });
    installPage(bridge);
    await expect(loadAssistantData()).rejects.toThrow(DAMAGED_ASSISTANT_DATA_MESSAGE);
    expect(bridge.calls.map((call) => call.command)).toEqual(['agent_load']);
  });

  it('fails with the parser error for text that is not JSON', async () => {
    installPage();
    const storage = memoryStorage({ 'desktop-agent': '{"values":' });
    vi.stubGlobal('localStorage', storage);
    await expect(loadAssistantData()).rejects.toThrow(SyntaxError);
    expect(storage.getItem('desktop-agent')).toBe('{"values":');
  });

  it('passes the host error through and reads the empty file as the default', async () => {
    installPage(fakeBridge({ agent_load: () => '' }));
    expect(await loadAssistantData()).toStrictEqual(DEFAULT);
    installPage(
      fakeBridge({
        agent_load: () => {
          throw new Error('stream did not contain valid UTF-8');
        },
      }),
    );
    await expect(loadAssistantData()).rejects.toThrow('stream did not contain valid UTF-8');
  });

  it('gives a new default record every time', () => {
    const first = defaultAssistantData();
    first.values.x = 'y';
    first.allowed.push('open_url');
    expect(defaultAssistantData()).toStrictEqual(DEFAULT);
  });
});

describe('effectiveMode', () => {
  it.each<[string, Partial<AssistantData>, boolean, string]>([
    ['auto with a local model', { mode: 'cloud', modeAuto: true }, true, 'fallback'],
    ['auto without a local model', { mode: 'local', modeAuto: true }, false, 'cloud'],
    ['fixed mode ignores discovery', { mode: 'local', modeAuto: false }, false, 'local'],
  ])('%s', (_name, fields, found, expected) => {
    expect(effectiveMode({ ...DEFAULT, ...fields }, found)).toBe(expected);
  });
});

describe('saveAssistantData queue', () => {
  function desktopWithControlledSaves() {
    const pending: { json: string; done: Deferred<null> }[] = [];
    const bridge = fakeBridge({
      agent_save: (args) => {
        const done = deferred<null>();
        pending.push({ json: String(args?.json), done });
        return done.promise;
      },
    });
    installPage(bridge);
    return pending;
  }

  it('writes compact JSON with the fields in fixed order, taken at call time', async () => {
    const pending = desktopWithControlledSaves();
    const record: AssistantData = {
      allowed: ['read_text'],
      model: 'm',
      modeAuto: false,
      mode: 'local',
      values: { k: 'v' },
    };
    const saving = saveAssistantData(record);
    record.values.k = 'changed later';
    await settle();
    expect(pending.map((save) => save.json)).toEqual([
      '{"values":{"k":"v"},"mode":"local","modeAuto":false,"model":"m","allowed":["read_text"]}',
    ]);
    pending[0]?.done.resolve(null);
    await saving;
  });

  it('starts each write only after the previous one finished, failed or not', async () => {
    const pending = desktopWithControlledSaves();
    const records = ['a', 'b', 'c'].map((model) => ({ ...DEFAULT, model }));
    const outcomes = records.map((record) =>
      saveAssistantData(record).then(
        () => 'ok',
        (error: Error) => error.message,
      ),
    );
    await settle();
    expect(pending).toHaveLength(1);

    pending[0]?.done.reject(new Error('البيانات أكبر من الحد المسموح'));
    await settle();
    expect(pending).toHaveLength(2);
    expect(pending[1]?.json).toContain('"model":"b"');

    pending[1]?.done.resolve(null);
    await settle();
    expect(pending).toHaveLength(3);
    pending[2]?.done.resolve(null);

    expect(await Promise.all(outcomes)).toEqual(['البيانات أكبر من الحد المسموح', 'ok', 'ok']);
  });

  it('stores in page storage in a plain page, the later record last', async () => {
    installPage();
    const storage = memoryStorage();
    vi.stubGlobal('localStorage', storage);
    const first = saveAssistantData({ ...DEFAULT, model: 'first' });
    const second = saveAssistantData({ ...DEFAULT, model: 'second' });
    await Promise.all([first, second]);
    expect(JSON.parse(storage.getItem('desktop-agent') ?? '')).toMatchObject({ model: 'second' });
  });

  it('reports the page storage error and keeps going', async () => {
    installPage();
    const storage = memoryStorage();
    let full = true;
    vi.stubGlobal('localStorage', {
      ...storage,
      getItem: storage.getItem,
      setItem: (key: string, value: string) => {
        if (full) throw new Error('QuotaExceededError');
        storage.setItem(key, value);
      },
    });
    await expect(saveAssistantData(DEFAULT)).rejects.toThrow('QuotaExceededError');
    full = false;
    await saveAssistantData({ ...DEFAULT, model: 'after' });
    expect(storage.getItem('desktop-agent')).toContain('"model":"after"');
  });
});
