// Shared pieces of the argument and settings rules: Unicode trimming, the
// bounded-text rule and the error that lists every problem as JSON text.
import { z } from 'zod';

const EDGE_WHITE_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;

/**
 * Removes Unicode white space (spaces, tabs, line breaks, no-break and other
 * space separators, NEL) from both ends. Unlike String.prototype.trim it keeps
 * U+FEFF, which is not white space.
 */
export function trimWhiteSpace(text: string): string {
  return text.replace(EDGE_WHITE_SPACE, '');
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
