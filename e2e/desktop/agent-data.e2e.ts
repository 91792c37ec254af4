// The assistant's data file and the system launcher on the real executable. The front end's
// own loadAssistantData/saveAssistantData run here in the test process; their bridge is a
// relay that makes every host call through the page's real __NIRVA_BRIDGE__, so each save
// and load crosses the real bridge into the real host.
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  DAMAGED_ASSISTANT_DATA_MESSAGE,
  defaultAssistantData,
  loadAssistantData,
  saveAssistantData,
  serializeAssistantData,
  type AssistantData,
} from '../../ui/assistant/data/assistantData';
import { storeKeys } from '../../ui/assistant/runtime/store';
import type { NirvaBridge } from '../../ui/platform/nirvaBridge';
import { startDesktop, type Desktop } from './harness';

let desktop: Desktop;
let dataFolder: string;
let dataFile: string;

function relayTo(page: Desktop): NirvaBridge {
  const unused = () => Promise.reject(new Error('not relayed'));
  return {
    invoke: async (command, args) => {
      const outcome = await page.invoke(command, args);
      if (!outcome.ok) throw new Error(outcome.error);
      return outcome.value;
    },
    readFile: unused,
    writeFile: unused,
    writeOpenFile: unused,
    notifyPainted: () => undefined,
  };
}

const pageGlobal = globalThis as { window?: { __NIRVA_BRIDGE__?: NirvaBridge } };

beforeEach(async () => {
  // A fresh HOME and XDG_DATA_HOME for every test.
  desktop = await startDesktop();
  dataFolder = join(desktop.home, '.local/share/com.velmar.nirva.desktop');
  dataFile = join(dataFolder, 'qurmo.json');
  pageGlobal.window = { __NIRVA_BRIDGE__: relayTo(desktop) };
});

afterEach(async () => {
  delete pageGlobal.window;
  await desktop?.close();
});

// The web view keeps its own storage in the same folder; only the assistant's files count.
function qurmoFiles(): string[] {
  return readdirSync(dataFolder).filter((name) => name.startsWith('qurmo'));
}

function recordWith(values: Record<string, string>): AssistantData {
  return { ...defaultAssistantData(), values };
}

// A record whose compact JSON text is exactly `bytes` long.
function recordOfBytes(bytes: number): AssistantData {
  const empty = Buffer.byteLength(serializeAssistantData(recordWith({ pad: '' })));
  const record = recordWith({ pad: 'x'.repeat(bytes - empty) });
  expect(Buffer.byteLength(serializeAssistantData(record))).toBe(bytes);
  return record;
}

describe('assistant data on the desktop', () => {
  it('starts from the default record, and a saved record is on disk and loads back', async () => {
    expect(await loadAssistantData()).toEqual(defaultAssistantData());
    expect(statSync(dataFolder).isDirectory()).toBe(true);
    expect(existsSync(dataFile)).toBe(false);

    const record: AssistantData = {
      values: {
        [storeKeys.notes]: JSON.stringify([
          { id: 'n-1', text: 'اجتماع الفريق يوم الأحد', createdAt: '2026-12-15T11:00:00.000Z' },
        ]),
      },
      mode: 'cloud',
      modeAuto: false,
      model: 'http://127.0.0.1:11434|qwen',
      allowed: ['system:calculator', 'open_url'],
    };
    await saveAssistantData(record);

    expect(readFileSync(dataFile, 'utf8')).toBe(serializeAssistantData(record));
    expect(qurmoFiles()).toEqual(['qurmo.json']);
    expect(await loadAssistantData()).toEqual(record);
  });

  it('saves 4,000,000 bytes but refuses 4,000,001 and keeps the file as it was', async () => {
    const limit = recordOfBytes(4_000_000);
    await saveAssistantData(limit);
    expect(statSync(dataFile).size).toBe(4_000_000);

    const previous = recordWith({ kept: 'السجل السابق' });
    await saveAssistantData(previous);
    await expect(saveAssistantData(recordOfBytes(4_000_001))).rejects.toThrow(
      /^البيانات أكبر من الحد المسموح$/,
    );
    expect(readFileSync(dataFile, 'utf8')).toBe(serializeAssistantData(previous));
    expect(await loadAssistantData()).toEqual(previous);
  });

  it.each([
    { stored: '{"values":[]}', error: DAMAGED_ASSISTANT_DATA_MESSAGE },
    { stored: '{"values":{"a":1},"mode":"local"}', error: DAMAGED_ASSISTANT_DATA_MESSAGE },
    { stored: '42', error: DAMAGED_ASSISTANT_DATA_MESSAGE },
    { stored: '{"values":{', error: /JSON/ },
    { stored: Buffer.from([0x7b, 0xff, 0x7d]), error: 'stream did not contain valid UTF-8' },
  ])(
    'a damaged data file $stored fails the load and nothing is written',
    async ({ stored, error }) => {
      mkdirSync(dataFolder, { recursive: true });
      writeFileSync(dataFile, stored);
      const before = statSync(dataFile);

      await expect(loadAssistantData()).rejects.toThrow(error);
      // Reloading the page, whose own start-up may load the record, writes nothing either.
      await desktop.restartAt('');
      await expect(loadAssistantData()).rejects.toThrow(error);

      expect(readFileSync(dataFile)).toEqual(Buffer.from(stored));
      expect(statSync(dataFile).mtimeMs).toBe(before.mtimeMs);
      expect(qurmoFiles()).toEqual(['qurmo.json']);
    },
  );
});

describe('the system launcher on the desktop', () => {
  it('refuses "Downloads" and a call without a target, starting nothing', async () => {
    expect(await desktop.invoke('agent_system', { target: 'Downloads' })).toEqual({
      ok: false,
      error: 'التطبيق خارج قائمة السماح',
    });
    expect(await desktop.invoke('agent_system', {})).toEqual({
      ok: false,
      error: 'invalid args for command agent_system: missing required argument target',
    });
  });
});
