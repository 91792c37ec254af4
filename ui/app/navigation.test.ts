import { describe, expect, it } from 'vitest';
import { addressFor, initialRoute, createNavigate, titleFor, type Route } from './navigation';
import { memoryStorage } from '../../testing/fakeBridge';

describe('initialRoute', () => {
  it.each<[string, Route]>([
    ['#pdf', 'pdf'],
    ['#cv', 'cv'],
    ['', 'home'],
    ['#', 'home'],
    ['#home', 'home'],
    ['#PDF', 'home'],
    ['#Cv', 'home'],
    ['#pdf?x=1', 'home'],
    ['##pdf', 'home'],
    ['#%70df', 'home'],
    ['#anything', 'home'],
  ])('%s → %s', (hash, route) => {
    expect(initialRoute(hash)).toBe(route);
  });
});

describe('title and address of a route', () => {
  it.each<[Route, string, string]>([
    ['home', 'نيرفا للكمبيوتر', '/index.html?a=1'],
    ['pdf', 'استوديو PDF · نيرفا', '/index.html?a=1#pdf'],
    ['cv', 'منشئ السيرة الذاتية · نيرفا', '/index.html?a=1#cv'],
  ])('%s', (route, title, address) => {
    expect(titleFor(route)).toBe(title);
    expect(addressFor(route, '/index.html', '?a=1')).toBe(address);
  });
});

describe('navigate', () => {
  function navigator() {
    const storage = memoryStorage({ 'pdf-requested-action': 'extract' });
    const shown: Route[] = [];
    const navigate = createNavigate(
      (route) => shown.push(route),
      () => storage,
    );
    return { storage, shown, navigate };
  }

  it.each<[string, Route, string | undefined, string]>([
    ['stores a given action, replacing the old one', 'pdf', 'merge', 'merge'],
    ['leaves the key as it was without an action', 'cv', undefined, 'extract'],
    ['leaves the key as it was for an empty action', 'pdf', '', 'extract'],
  ])('%s', (_name, route, action, stored) => {
    const { storage, shown, navigate } = navigator();
    navigate(route, action);
    expect(shown).toEqual([route]);
    expect(storage.getItem('pdf-requested-action')).toBe(stored);
  });

  it('still moves when session storage refuses the write', () => {
    const shown: Route[] = [];
    const navigate = createNavigate(
      (route) => shown.push(route),
      () => ({
        setItem: () => {
          throw new Error('SecurityError');
        },
      }),
    );
    navigate('pdf', 'merge');
    expect(shown).toEqual(['pdf']);
  });

  it('ignores a route outside the three', () => {
    const { shown, navigate } = navigator();
    navigate('settings' as Route);
    expect(shown).toEqual([]);
  });
});
