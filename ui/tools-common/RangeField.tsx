import { useId } from 'react';

interface RangeFieldProps {
  label: string;
  value: number;
  min: number;
  max: number;
  step?: number;
  onChange: (value: number) => void;
  suffix?: string;
}

/** A labelled slider that shows its value (and unit) beside the label. */
export function RangeField({
  label,
  value,
  min,
  max,
  step = 1,
  onChange,
  suffix = '',
}: RangeFieldProps) {
  const labelId = useId();
  return (
    <label className="range-field">
      <span className="range-field-row">
        <span id={labelId}>{label}</span>
        <span className="range-field-value" dir="ltr">
          {value}
          {suffix}
        </span>
      </span>
      <input
        type="range"
        className="range-field-input"
        aria-labelledby={labelId}
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event) => onChange(Number(event.currentTarget.value))}
      />
    </label>
  );
}
