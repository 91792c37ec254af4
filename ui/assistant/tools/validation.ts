// Shared pieces of the argument and settings rules: Unicode trimming, the
// bounded-text rule and the error that lists every problem as JSON text.
import { z } from 'zod';

// Every such character lies in the Basic Multilingual Plane, so testing one
// UTF-16 unit at a time is exact.
const BLANK = /[\p{White_Space}\uFEFF]/u;

/**
 * Removes Unicode white space (spaces, tabs, line breaks, no-break and other
 * space separators, NEL) and the zero-width no-break space U+FEFF from both
 * ends. Scans from each end, so long inner runs of spaces cost linear time.
 */
export function trimWhiteSpace(text: string): string {
  let start = 0;
  let end = text.length;
  while (start < end && BLANK.test(text.charAt(start))) start += 1;
  while (end > start && BLANK.test(text.charAt(end - 1))) end -= 1;
  return text.slice(start, end);
}

/** 1 to 500 characters after trimming; zod counts code points. */
export function boundedText() {
  return z.string().overwrite(trimWhiteSpace).min(1).max(500);
}

export interface Problem {
  readonly path: readonly (string | number)[];
  readonly code: string;
  readonly message: string;
}

/** A rule was broken; the message is the list of problems as JSON text. */
export class ValidationError extends Error {
  readonly problems: readonly Problem[];

  constructor(problems: readonly Problem[]) {
    super(JSON.stringify(problems));
    this.name = 'ValidationError';
    this.problems = problems;
  }
}

export function problemsOf(
  error: z.ZodError,
  prefix: readonly (string | number)[] = [],
): Problem[] {
  return error.issues.map((issue) => ({
    path: [
      ...prefix,
      ...issue.path.map((part) => (typeof part === 'symbol' ? String(part) : part)),
    ],
    code: issue.code,
    message: issue.message,
  }));
}
