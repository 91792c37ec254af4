/** A byte count for the result line: bytes, kilobytes or megabytes in Arabic units. */
export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} بايت`;
  if (bytes < 1048576) return `${Math.round(bytes / 1024)} ك.ب`;
  return `${(bytes / 1048576).toFixed(1)} م.ب`;
}
