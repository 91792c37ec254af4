// The one test for addresses the assistant may open or quote; kept apart from the registry so
// that the parts loaded at rest do not pull in the argument rules.
/** True only for an absolute https URL without user name or password. */
export function isSafeHttpsUrl(value: unknown): boolean {
  if (typeof value !== 'string') return false;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return false;
  }
  return url.protocol === 'https:' && url.username === '' && url.password === '';
}
