// One labelled text control of the CV form; every change passes the whole new text.
import { styleRoles } from '../tools-common/styleRoles';

interface CvFieldProps {
  label: string;
  value: string;
  onChange: (text: string) => void;
  multiline?: boolean;
  ltr?: boolean;
}

export function CvField({ label, value, onChange, multiline = false, ltr = false }: CvFieldProps) {
  return (
    <label className="cv-field">
      <span>{label}</span>
      {multiline ? (
        <textarea
          className={`${styleRoles.textField} cv-textarea`}
          dir="auto"
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
      ) : (
        <input
          type="text"
          className={styleRoles.textField}
          dir={ltr ? 'ltr' : 'auto'}
          value={value}
          onChange={(event) => onChange(event.target.value)}
        />
      )}
    </label>
  );
}
