import { ToolCard } from '../../tools-common/ToolCard';
import type { Overlay, PdfPageItem } from '../types';
import type { StampingChoices } from './stampingChoices';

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

/** Signature, text stamp and where they go on the target page. */
export function StampingCard({ target }: StampingCardProps) {
  return (
    <ToolCard heading="التوقيع والختم">
      <p className="stamp-hint">
        {`تُضاف إلى الصفحة ${target + 1} (أول صفحة محددة، أو الأولى إن لم تحدد).`}
      </p>
    </ToolCard>
  );
}
