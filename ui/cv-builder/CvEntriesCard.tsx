// The experience or education list of the form: one box per entry, then the add button.
import { Plus, Trash } from 'lucide-react';
import { ToolCard } from '../tools-common/ToolCard';
import { styleRoles } from '../tools-common/styleRoles';
import type { CvEntry } from './cvRecord';
import { CvField } from './CvField';

interface CvEntriesCardProps {
  heading: string;
  entries: CvEntry[];
  titleLabel: string;
  orgLabel: string;
  onChange: (index: number, fields: Partial<CvEntry>) => void;
  onAdd: () => void;
  onRemove: (index: number) => void;
}

export function CvEntriesCard({
  heading,
  entries,
  titleLabel,
  orgLabel,
  onChange,
  onAdd,
  onRemove,
}: CvEntriesCardProps) {
  return (
    <ToolCard heading={heading}>
      {entries.map((entry, index) => (
        <div key={index} className="cv-entry-box">
          <CvField
            label={titleLabel}
            value={entry.title}
            onChange={(title) => onChange(index, { title })}
          />
          <div className="cv-two-columns">
            <CvField
              label={orgLabel}
              value={entry.org}
              onChange={(org) => onChange(index, { org })}
            />
            <CvField
              label="الفترة"
              value={entry.period}
              onChange={(period) => onChange(index, { period })}
            />
          </div>
          <CvField
            label="الإنجازات والمهام (سطر لكل نقطة)"
            value={entry.details}
            onChange={(details) => onChange(index, { details })}
            multiline
          />
          <button
            type="button"
            className={`${styleRoles.secondaryButton} cv-entry-remove`}
            onClick={() => onRemove(index)}
          >
            <Trash className="cv-icon" aria-hidden="true" /> حذف
          </button>
        </div>
      ))}
      <button
        type="button"
        className={`${styleRoles.secondaryButton} cv-entry-add`}
        onClick={onAdd}
      >
        <Plus className="cv-icon" aria-hidden="true" /> أضف
      </button>
    </ToolCard>
  );
}
