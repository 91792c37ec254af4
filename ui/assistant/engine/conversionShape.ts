// Reads the unit-conversion shape of a calculator request:
//   ^(-?\d+(?:\.\d+)?)\s*(.*?)\s+(?:إلى|الى|بـ|ب)\s*(.+)$
// with the same captures as that expression. Written by hand because the
// expression backtracks in cubic time on long runs of white space, which a
// 1000-unit request can hold (tens of seconds in the worst case).

export interface ConversionParts {
  amount: string;
  from: string;
  to: string;
}

const LEADING_NUMBER = /^-?\d+(?:\.\d+)?/;
const CONNECTORS = ['إلى', 'الى', 'بـ', 'ب'];
const WHITE_SPACE = /\s/;

const isWhiteSpace = (char: string | undefined) => char !== undefined && WHITE_SPACE.test(char);
// "." stops at exactly these.
const isLineTerminator = (char: string | undefined) =>
  char === '\n' || char === '\r' || char === '\u2028' || char === '\u2029';

export function matchConversionShape(text: string): ConversionParts | null {
  const number = LEADING_NUMBER.exec(text);
  if (!number) return null;
  const rest = text.slice(number[0].length);
  const length = rest.length;

  const runEnd = new Int32Array(length + 1);
  runEnd[length] = length;
  for (let i = length - 1; i >= 0; i -= 1) {
    runEnd[i] = isWhiteSpace(rest[i]) ? (runEnd[i + 1] as number) : i;
  }
  let afterLastLineBreak = 0;
  for (let i = 0; i < length; i += 1) if (isLineTerminator(rest[i])) afterLastLineBreak = i + 1;

  // The target is everything after the connector and its greedy white space,
  // keeping at least one character; it may hold no line break.
  const targetStart = (connectorEnd: number): number | null => {
    const start = Math.min(runEnd[connectorEnd] as number, length - 1);
    return start >= connectorEnd && start >= afterLastLineBreak ? start : null;
  };
  const connectorAt = (at: number): number | null => {
    for (const connector of CONNECTORS) {
      if (rest.startsWith(connector, at)) {
        const start = targetStart(at + connector.length);
        if (start !== null) return start;
      }
    }
    return null;
  };
  const parts = (from: string, targetFrom: number): ConversionParts => ({
    amount: number[0],
    from,
    to: rest.slice(targetFrom),
  });

  // Leading white space taken whole; the source grows one character at a
  // time and may not cross a line break; the white space before the connector
  // is taken whole, so the connector can only start where that run ends.
  const sourceStart = runEnd[0] as number;
  for (let end = sourceStart; end < length; end += 1) {
    if (isWhiteSpace(rest[end])) {
      const target = connectorAt(runEnd[end] as number);
      if (target !== null) return parts(rest.slice(sourceStart, end), target);
    }
    if (isLineTerminator(rest[end])) break;
  }
  // Giving back leading white space only adds the case of an empty source
  // with the connector right after that white space.
  if (sourceStart > 0) {
    const target = connectorAt(sourceStart);
    if (target !== null) return parts('', target);
  }
  return null;
}
