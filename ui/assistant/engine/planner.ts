// Splits a compound request at connector words followed by a new command and
// plans one step per part; the confidence tells the runtime whether to run the
// steps itself or hand the whole request to a model.
import { isToolName, toolRegistry, type ToolCall } from '../tools/registry';
import { trimWhiteSpace } from '../tools/validation';
import { parseIntent } from './intentParser';
import { normalizeRequest } from '../text/normalize';

export const MAX_PARTS = 12;
const SUGGESTION_QUESTION_LENGTH = 450;

const CONNECTOR_HERE = /\s+(?:ثم|بعدين|وبعدين|وبعدها|وبعد كذا)\s+|\s+و/y;
const WHITE_SPACE_RUN = /\s+/g;
const COMMAND_VERB =
  /^(?:احذف|امسح|افتح|احسب|حل|ذكرني|تذكر|اضف|اكتب|سجل|اسال|ابحث|دور|غير|اعرض|انس|انسى|كمل|تابع|شغل|ودني|وديني|خذني|وش|كيف|كم|حول|خصم|العب)\s/;
/** Longer than any command verb with the white space after it. */
const VERB_WINDOW = 8;
const WHITE_SPACE = /\s/;
const QUESTION_OPENER = /^(كم|ما|ماذا|من|لماذا|كيف|هل|اشرح|وش معنى|وش هو|وش هي)\s/;

export type Confidence = 1 | 0.8 | 0.25;

export interface PlanStep {
  /** "step-" and the 1-based position of the part among all parts. */
  readonly id: string;
  readonly command: ToolCall;
  readonly description: string;
  readonly status: 'pending';
}

export interface Plan {
  readonly id: string;
  readonly text: string;
  readonly steps: readonly PlanStep[];
  readonly confidence: Confidence;
  readonly suggestions: readonly string[];
}

export interface PlanContext {
  /** The user's remembered city, when the store has one. */
  readonly city?: string | null;
}

/**
 * Tells whether the normal form of the text from a position to the end begins
 * with a command verb. The normal form maps or drops single characters and
 * then trims, so the text is mapped once (white space kept) and each position
 * reads a short slice of it instead of normalising the whole tail again.
 */
function commandVerbReader(text: string): (position: number) => boolean {
  const mappedUnits = new Map<string, string>();
  let mapped = '';
  const offsets: number[] = [];
  for (let i = 0; i < text.length; i += 1) {
    offsets.push(mapped.length);
    const unit = text.charAt(i);
    let normal = mappedUnits.get(unit);
    if (normal === undefined) {
      normal = WHITE_SPACE.test(unit) ? unit : normalizeRequest(unit);
      mappedUnits.set(unit, normal);
    }
    mapped += normal;
  }
  const end = mapped.trimEnd().length;
  return (position) => {
    let from = offsets[position] ?? mapped.length;
    while (from < end && WHITE_SPACE.test(mapped.charAt(from))) from += 1;
    return COMMAND_VERB.test(mapped.slice(from, Math.min(from + VERB_WINDOW, end)));
  };
}

/**
 * The connector matches from left to right, without overlap. A match can only
 * start where a white-space run starts (its "\s+" reaches back to there), so
 * the pattern is tried once per run rather than from every position inside
 * it, which would rescan long runs over and over.
 */
function* connectorMatches(text: string): Generator<{ index: number; end: number }> {
  let scan = 0;
  for (;;) {
    WHITE_SPACE_RUN.lastIndex = scan;
    const run = WHITE_SPACE_RUN.exec(text);
    if (run === null) return;
    CONNECTOR_HERE.lastIndex = run.index;
    const match = CONNECTOR_HERE.exec(text);
    if (match === null) {
      scan = run.index + run[0].length;
    } else {
      scan = match.index + match[0].length;
      yield { index: match.index, end: scan };
    }
  }
}

/** Up to 12 non-empty parts; commas and line breaks alone never cut. */
export function splitCompound(text: string): string[] {
  const parts: string[] = [];
  let start = 0;
  let beginsWithVerb: ((position: number) => boolean) | undefined;
  for (const match of connectorMatches(text)) {
    beginsWithVerb ??= commandVerbReader(text);
    if (beginsWithVerb(match.end)) {
      parts.push(trimWhiteSpace(text.slice(start, match.index)));
      start = match.end;
    }
  }
  parts.push(trimWhiteSpace(text.slice(start)));
  return parts.filter((part) => part !== '').slice(0, MAX_PARTS);
}

function describe(command: ToolCall): string {
  const description = isToolName(command.tool)
    ? toolRegistry[command.tool].description
    : command.tool;
  const values = Object.values(command.args).map((value) =>
    typeof value === 'string' ? value : JSON.stringify(value),
  );
  return values.length === 0 ? description : `${description}: ${values.join('، ')}`;
}

function understood(part: string): ToolCall | null {
  try {
    return parseIntent(part);
  } catch {
    return null;
  }
}

/** Never raises: parser errors only lower the confidence. */
export function planRequest(text: string, context: PlanContext = {}): Plan {
  const parts = splitCompound(text);
  const steps: PlanStep[] = [];
  let understoodCount = 0;
  parts.forEach((part, index) => {
    let command = understood(part);
    if (command) understoodCount += 1;
    else if (QUESTION_OPENER.test(normalizeRequest(part))) {
      command = { tool: 'ask_qurmo', args: { q: part } };
    }
    if (!command) return;
    const city = context?.city;
    if (command.tool === 'weather' && command.args.city === undefined && city) {
      command = { tool: 'weather', args: { city } };
    }
    steps.push({
      id: `step-${index + 1}`,
      command,
      description: describe(command),
      status: 'pending',
    });
  });
  const everyPartPlanned = parts.length > 0 && steps.length === parts.length;
  const confidence: Confidence = !everyPartPlanned
    ? 0.25
    : understoodCount === parts.length
      ? 1
      : 0.8;
  const suggestions =
    confidence < 0.5
      ? ['افتح الحاسبة', 'ابحث عن خدمة', `اسأل قرمو ${text.slice(0, SUGGESTION_QUESTION_LENGTH)}`]
      : [];
  return { id: `plan-${Date.now()}`, text, steps, confidence, suggestions };
}
