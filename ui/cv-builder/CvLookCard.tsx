// Template, accent colour and language of the sheet, and the example CV while there is no name.
import { Sparkles } from 'lucide-react';
import { ToolCard } from '../tools-common/ToolCard';
import { styleRoles } from '../tools-common/styleRoles';
import { ACCENTS, TEMPLATES, sampleCv, type CvLang, type CvRecord } from './cvRecord';

const LANGUAGES: readonly { id: CvLang; label: string }[] = [
  { id: 'ar', label: 'عربية' },
  { id: 'en', label: 'English' },
];

function choiceClass(chosen: boolean): string {
  return chosen ? `${styleRoles.secondaryButton} cv-chosen` : styleRoles.secondaryButton;
}

interface CvLookCardProps {
  record: CvRecord;
  merge: (fields: Partial<CvRecord>) => void;
  replace: (record: CvRecord) => void;
}

export function CvLookCard({ record, merge, replace }: CvLookCardProps) {
  return (
    <ToolCard heading="القالب">
      <div className="cv-choices" role="group" aria-label="القالب">
        {TEMPLATES.map((template) => (
          <button
            key={template.id}
            type="button"
            className={choiceClass(record.template === template.id)}
            aria-pressed={record.template === template.id}
            onClick={() => merge({ template: template.id })}
          >
            {template.label}
          </button>
        ))}
      </div>
      <div className="cv-swatches">
        <span>اللون</span>
        {ACCENTS.map((accent) => (
          <button
            key={accent}
            type="button"
            className={record.accent === accent ? 'cv-swatch cv-swatch-chosen' : 'cv-swatch'}
            style={{ backgroundColor: accent }}
            aria-label={`لون ${accent}`}
            aria-pressed={record.accent === accent}
            onClick={() => merge({ accent })}
          />
        ))}
      </div>
      <div className="cv-languages" role="group" aria-label="لغة السيرة">
        {LANGUAGES.map((language) => (
          <button
            key={language.id}
            type="button"
            className={choiceClass(record.lang === language.id)}
            aria-pressed={record.lang === language.id}
            onClick={() => merge({ lang: language.id })}
          >
            {language.label}
          </button>
        ))}
      </div>
      {record.name === '' && (
        <button
          type="button"
          className={`${styleRoles.secondaryButton} cv-sample`}
          onClick={() => replace(sampleCv(record.lang))}
        >
          <Sparkles className="cv-icon" aria-hidden="true" /> املأ بمثال توضيحي
        </button>
      )}
    </ToolCard>
  );
}
