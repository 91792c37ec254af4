import { loadImage } from '../../tools-common/loadImage';
import { RangeField } from '../../tools-common/RangeField';
import { styleRoles } from '../../tools-common/styleRoles';
import { ToolCard } from '../../tools-common/ToolCard';
import type { Overlay, PdfPageItem } from '../model/types';
import {
  canAddSignature,
  canAddStamp,
  makeOverlay,
  type MarkKind,
  type MarkMakers,
} from './addOverlay';
import { ANCHORS, MAX_WIDTH_PCT, MIN_WIDTH_PCT } from './anchors';
import { loadStampFont, renderStampText } from './renderStampText';
import { SignaturePad } from './SignaturePad';
import type { StampingChoices } from './stampingChoices';
import './stamping.css';

export interface StampingCardProps {
  items: readonly PdfPageItem[];
  /** Index of the page marks go to (first selected, else first), -1 without pages. */
  target: number;
  choices: StampingChoices;
  onChoicesChange: (choices: StampingChoices) => void;
  /** Appends the mark to the target page (the screen also clears the export result). */
  onAddOverlay: (overlay: Overlay) => void;
  /** Empties the target page's marks. */
  onClearOverlays: () => void;
}

const makers: MarkMakers = {
  measure: async (png) => {
    const image = await loadImage(png);
    return { width: image.naturalWidth, height: image.naturalHeight };
  },
  stamp: async (text) => {
    await loadStampFont(text);
    return renderStampText(text);
  },
};

/** Signature, text stamp and where they go on the target page. */
export function StampingCard({
  items,
  target,
  choices,
  onChoicesChange,
  onAddOverlay,
  onClearOverlays,
}: StampingCardProps) {
  const targetHasMarks = (items[target]?.overlays.length ?? 0) > 0;
  const update = (change: Partial<StampingChoices>) => onChoicesChange({ ...choices, ...change });

  // Every press adds one mark, even a second press while the first is still being drawn.
  const add = async (kind: MarkKind) => {
    try {
      const overlay = await makeOverlay(kind, choices, target, makers);
      if (overlay) onAddOverlay(overlay);
    } catch (error) {
      console.error('the mark could not be made', error);
    }
  };

  return (
    <ToolCard heading="التوقيع والختم">
      <p className="stamp-hint">
        {`تُضاف إلى الصفحة ${target + 1} (أول صفحة محددة، أو الأولى إن لم تحدد).`}
      </p>
      <div className="stamp-anchors" role="group" aria-label="مكان الإضافة">
        {ANCHORS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            className={`${styleRoles.secondaryButton} stamp-anchor`}
            aria-pressed={choices.anchor === id}
            onClick={() => update({ anchor: id })}
          >
            {label}
          </button>
        ))}
      </div>
      <RangeField
        label="العرض من الصفحة"
        value={choices.widthPct}
        min={MIN_WIDTH_PCT}
        max={MAX_WIDTH_PCT}
        suffix="%"
        onChange={(widthPct) => update({ widthPct })}
      />
      <SignaturePad initial={choices.signature} onChange={(signature) => update({ signature })} />
      <button
        type="button"
        className={styleRoles.secondaryButton}
        disabled={!canAddSignature(choices)}
        onClick={() => void add('signature')}
      >
        ضع التوقيع
      </button>
      <label className="stamp-text-field">
        <span>ختم نصي (مثل: «مُعتمد» أو اسمك وتاريخ اليوم)</span>
        <input
          type="text"
          className={styleRoles.textField}
          placeholder="مُعتمد"
          value={choices.stampText}
          onChange={(event) => update({ stampText: event.currentTarget.value })}
        />
      </label>
      <button
        type="button"
        className={styleRoles.secondaryButton}
        disabled={!canAddStamp(choices)}
        onClick={() => void add('text')}
      >
        ضع الختم
      </button>
      {targetHasMarks ? (
        <button type="button" className={styleRoles.secondaryButton} onClick={onClearOverlays}>
          إزالة إضافات هذه الصفحة
        </button>
      ) : null}
    </ToolCard>
  );
}
