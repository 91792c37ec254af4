/** Today's date as YYYY-MM-DD, taken from the UTC form of the instant (used in file names). */
export function todayIso(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}
