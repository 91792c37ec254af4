import { describe, expect, it } from 'vitest';
import { createLocalStore, storeKeys, type Changed, type ItemKind, type StoreItem } from './store';

/** The store over values that follow each change, as its owners keep them. */
interface HeldStore {
  list(kind: ItemKind): StoreItem[];
  add(kind: ItemKind, text: string, dueAt?: string): StoreItem;
  remove(kind: ItemKind, id: string): StoreItem | undefined;
  addFeedback(text: string, positive: boolean, misunderstood?: boolean): unknown;
  city(): string | undefined;
  improveEnabled(): boolean;
  setImproveEnabled(enabled: boolean): void;
  report(): string;
  issueUrl(): string;
}

function mapStore(initial: Record<string, string> = {}) {
  const store = createLocalStore({
    issueTrackerNewIssueUrl: 'https://tracker.test/org/repo/issues/new',
  });
  // Frozen: a change that edited the given values in place would throw.
  const given = Object.freeze({ ...initial });
  let values: Readonly<Record<string, string>> = given;
  const keep = <T>(changed: Changed<T>): T => {
    values = changed.values;
    return changed.result;
  };
  const held: HeldStore = {
    list: (kind) => store.list(values, kind),
    add: (kind, text, dueAt) => keep(store.add(values, kind, text, dueAt)),
    remove: (kind, id) => keep(store.remove(values, kind, id)),
    addFeedback: (text, positive, misunderstood) =>
      keep(store.addFeedback(values, text, positive, misunderstood)),
    city: () => store.city(values),
    improveEnabled: () => store.improveEnabled(values),
    setImproveEnabled: (enabled) => {
      values = store.setImproveEnabled(values, enabled);
    },
    report: () => store.report(values),
    issueUrl: () => store.issueUrl(values),
  };
  return { values: () => values, given, store: held };
}

const storedNotes = (count: number) =>
  JSON.stringify(
    Array.from({ length: count }, (_, i) => ({
      id: `n${i}`,
      text: `note ${i}`,
      createdAt: '2026-01-01T00:00:00.000Z',
    })),
  );

describe('local store', () => {
  it.each<{
    name: string;
    initial?: Record<string, string>;
    act: (store: HeldStore) => unknown;
    check: (result: unknown, values: Readonly<Record<string, string>>, store: HeldStore) => void;
  }>([
    {
      name: 'adding a 201st note drops the oldest',
      initial: { [storeKeys.notes]: storedNotes(200) },
      act: (store) => store.add('notes', 'the newest'),
      check: (_, values, store) => {
        const notes = store.list('notes');
        expect(notes).toHaveLength(200);
        expect(notes[0]?.id).toBe('n1');
        expect(notes[199]?.text).toBe('the newest');
        expect(JSON.parse(values[storeKeys.notes] ?? '')).toHaveLength(200);
      },
    },
    {
      name: 'reading 250 stored entries gives the last 200',
      initial: { [storeKeys.notes]: storedNotes(250) },
      act: (store) => store.list('notes'),
      check: (notes) => {
        const list = notes as { id: string }[];
        expect(list).toHaveLength(200);
        expect(list[0]?.id).toBe('n50');
        expect(list[199]?.id).toBe('n249');
      },
    },
    {
      name: 'duplicates are kept with different ids',
      act: (store) => [store.add('notes', 'خبز'), store.add('notes', 'خبز')],
      check: (added, _, store) => {
        const [a, b] = added as { id: string }[];
        expect(a?.id).not.toBe(b?.id);
        expect(store.list('notes').map((n) => n.text)).toEqual(['خبز', 'خبز']);
      },
    },
    {
      name: 'remove with an unknown id writes the list unchanged and returns none',
      initial: { [storeKeys.notes]: storedNotes(3) },
      act: (store) => store.remove('notes', 'nope'),
      check: (removed, values) => {
        expect(removed).toBeUndefined();
        expect(values[storeKeys.notes]).toBe(storedNotes(3));
      },
    },
    {
      name: 'remove drops every item with the id and returns the first',
      initial: {
        [storeKeys.memories]: JSON.stringify([
          { id: 'x', text: 'a' },
          7,
          null,
          { id: 'y', text: 'b' },
          { id: 'x', text: 'c' },
        ]),
      },
      act: (store) => store.remove('memories', 'x'),
      check: (removed, values) => {
        expect(removed).toEqual({ id: 'x', text: 'a' });
        expect(values[storeKeys.memories]).toBe('[7,null,{"id":"y","text":"b"}]');
      },
    },
    {
      name: 'a text of 2,500 characters is cut to its first 2,000',
      act: (store) => store.add('notes', `  ${'ب'.repeat(2500)}  `),
      check: (item) => expect((item as { text: string }).text).toBe('ب'.repeat(2000)),
    },
    {
      name: 'an empty or blank text raises and writes nothing',
      initial: { [storeKeys.notes]: '[]' },
      act: (store) => {
        expect(() => store.add('notes', ' \n\t ')).toThrow('النص مطلوب');
        expect(() => store.add('notes', '')).toThrow('النص مطلوب');
      },
      check: (_, values) => expect(values[storeKeys.notes]).toBe('[]'),
    },
    {
      name: 'city: the latest memory that states it wins',
      act: (store) => {
        store.add('memories', 'مدينتي الرياض');
        store.add('memories', 'اسمي خالد');
        store.add('memories', 'تراني اسكن في جدة\nوأحب البحر');
        store.add('memories', 'اسمي سعد');
        return store.city();
      },
      check: (city) => expect(city).toBe('جدة'),
    },
    {
      name: 'city: the hamza form and a phrase without white space after it',
      act: (store) => {
        store.add('memories', 'أسكن في مكة');
        store.add('memories', 'مدينتيالرياض');
        return store.city();
      },
      check: (city) => expect(city).toBe('مكة'),
    },
    {
      name: 'city: none without such a memory',
      act: (store) => {
        store.add('memories', 'اسمي خالد');
        return store.city();
      },
      check: (city) => expect(city).toBeUndefined(),
    },
    {
      name: 'feedback masks phone numbers and e-mail addresses',
      act: (store) => store.addFeedback('اتصل 0501234567 او Sami@Mail.COM', false, true),
      check: (record, values) => {
        expect(record).toMatchObject({
          text: 'اتصل [رقم]او [بريد]',
          positive: false,
          misunderstood: true,
        });
        expect(values[storeKeys.feedback]).not.toMatch(/0501234567|mail\.com/i);
      },
    },
    {
      name: 'a reminder without a due time has no dueAt field',
      act: (store) => [store.add('reminders', 'اشرب موية'), store.add('reminders', 'b', '')],
      check: (items, values) => {
        for (const item of items as object[]) expect(item).not.toHaveProperty('dueAt');
        expect(values[storeKeys.reminders]).not.toContain('dueAt');
      },
    },
    {
      name: 'a reminder with a due time keeps the field order',
      act: (store) => store.add('reminders', 'اجتماع', '2026-12-15T12:00:00.000Z'),
      check: (item) => {
        expect(Object.keys(item as object)).toEqual(['id', 'text', 'createdAt', 'dueAt']);
        expect((item as { id: string }).id).toMatch(/^[0-9a-z]+-[0-9a-z]{1,8}$/);
        expect((item as { createdAt: string }).createdAt).toMatch(
          /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/,
        );
      },
    },
    {
      name: 'a stored text that is not a JSON list reads as empty and is replaced on write',
      initial: { [storeKeys.notes]: '{"a":1}', [storeKeys.memories]: 'not json' },
      act: (store) => {
        expect(store.list('memories')).toEqual([]);
        expect(store.city()).toBeUndefined();
        return store.add('notes', 'x');
      },
      check: (_, values, store) => expect(store.list('notes')).toHaveLength(1),
    },
  ])('$name', ({ initial, act, check }) => {
    const { values, given, store } = mapStore(initial);
    const result = act(store);
    check(result, values(), store);
    expect(given).toEqual(initial ?? {});
  });

  it('reports feedback without dates and links it to the issue tracker', () => {
    const { store } = mapStore();
    store.addFeedback('سؤال', true);
    const report = store.report();
    expect(JSON.parse(report)).toEqual([{ text: 'سؤال', positive: true, misunderstood: false }]);
    expect(report).toContain('\n  ');
    expect(store.issueUrl()).toBe(
      'https://tracker.test/org/repo/issues/new?labels=agent-feedback&title=agent-feedback&body=' +
        encodeURIComponent(report),
    );
  });

  it('the improve flag is true only for the exact text "true"', () => {
    const { values, store } = mapStore({ [storeKeys.improve]: 'TRUE' });
    expect(store.improveEnabled()).toBe(false);
    store.setImproveEnabled(true);
    expect(values()[storeKeys.improve]).toBe('true');
    expect(store.improveEnabled()).toBe(true);
  });
});
