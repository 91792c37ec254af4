// The calculator's answer record.

export type CalcKind =
  | 'percentage'
  | 'discount'
  | 'equation'
  | 'linear'
  | 'quadratic'
  | 'calendar'
  | 'age'
  | 'date'
  | 'conversion'
  | 'arithmetic';

export interface CalcResult {
  /** The numeric answer, for the kinds that have one. */
  value?: number;
  /** Real roots in ascending order, only for a quadratic with real roots. */
  values?: number[];
  kind: CalcKind;
  /** The working that goes with the answer, possibly empty. */
  steps: string[];
  /** The answer line shown to the user. */
  text: string;
}
