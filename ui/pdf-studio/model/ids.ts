// Identifiers for sources and page items. The counter is never reset, so two
// identifiers made in the same millisecond still differ.
let counter = 0;

export function newItemId(now: number = Date.now()): string {
  const id = `p${now.toString(36)}${counter.toString(36)}`;
  counter += 1;
  return id;
}
