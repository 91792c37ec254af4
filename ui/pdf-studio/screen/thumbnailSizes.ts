// The thumbnail size steps: how many tiles share a row on a wide window, and how tall a
// thumbnail is. The second step is the studio's usual look.
export interface ThumbnailStep {
  columns: number;
  narrowColumns: number;
  heightRem: number;
}

export const THUMBNAIL_STEPS: readonly ThumbnailStep[] = [
  { columns: 6, narrowColumns: 3, heightRem: 7 },
  { columns: 4, narrowColumns: 2, heightRem: 10 },
  { columns: 3, narrowColumns: 2, heightRem: 14 },
  { columns: 2, narrowColumns: 1, heightRem: 20 },
];

export const DEFAULT_THUMBNAIL_STEP = 1;

export function nextStep(step: number, change: 1 | -1): number {
  return Math.max(0, Math.min(THUMBNAIL_STEPS.length - 1, step + change));
}
