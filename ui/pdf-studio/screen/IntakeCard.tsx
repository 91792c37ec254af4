// Choosing files: the add button (desktop picker or the page's file input), what is being
// read, how many thumbnails are drawn, the last failure, and how many pages and files are listed.
import { FilePlus2 } from 'lucide-react';
import { useRef, useSyncExternalStore, type ChangeEvent, type ReactNode, type Ref } from 'react';
import { MixedText } from '../../tools-common/MixedText';
import { ToolCard } from '../../tools-common/ToolCard';
import { styleRoles } from '../../tools-common/styleRoles';
import type { DrawProgress } from '../pdf/thumbnailDrawer';

export interface ProgressSource {
  subscribe(listener: () => void): () => void;
  getProgress(): DrawProgress;
}

/** Thumbnails drawn of those listed; shown while some are still to come, blocking nothing. */
function DrawnBar({ source }: { source: ProgressSource }) {
  const { drawn, total } = useSyncExternalStore(source.subscribe, source.getProgress);
  if (total === 0 || drawn >= total) return null;
  return (
    <progress
      className="studio-progress"
      aria-label="رسم الصور المصغّرة للصفحات"
      aria-valuetext={`${drawn} من ${total}`}
      max={total}
      value={drawn}
    />
  );
}

interface IntakeCardProps {
  desktop: boolean;
  hasPages: boolean;
  status: string;
  error: string;
  progress: ProgressSource;
  countLine: string;
  onPickDesktop(): void;
  /** Files chosen in the page's file input; the input is emptied once they have been read. */
  onChosen(files: File[]): Promise<void>;
  addButtonRef?: Ref<HTMLButtonElement>;
  /** Shown beside the status line (the offer to undo a removal). */
  children?: ReactNode;
}

export function IntakeCard({
  desktop,
  hasPages,
  status,
  error,
  progress,
  countLine,
  onPickDesktop,
  onChosen,
  addButtonRef,
  children,
}: IntakeCardProps) {
  const input = useRef<HTMLInputElement>(null);
  const label = 'اختر ملفات PDF أو صور';

  const chosen = async (event: ChangeEvent<HTMLInputElement>) => {
    const element = event.currentTarget;
    const files = [...(element.files ?? [])];
    try {
      await onChosen(files);
    } finally {
      // Choosing the same file again must fire again.
      element.value = '';
    }
  };

  return (
    <ToolCard>
      <input
        ref={input}
        id="pdf-input"
        type="file"
        hidden
        multiple
        aria-label={label}
        accept="application/pdf,.pdf,image/png,image/jpeg"
        onChange={(event) => void chosen(event)}
      />
      <button
        ref={addButtonRef}
        type="button"
        className={`${styleRoles.primaryButton} studio-wide`}
        onClick={() => (desktop ? onPickDesktop() : input.current?.click())}
      >
        <FilePlus2 className="studio-icon" aria-hidden="true" />
        {hasPages ? 'أضف ملفات أخرى' : label}
      </button>
      <div className="studio-status-row">
        <p className="studio-status one-line" role="status" title={status || undefined}>
          <MixedText text={status} />
        </p>
        <DrawnBar source={progress} />
        {children}
      </div>
      {error ? (
        <p className="studio-error" role="alert">
          <MixedText text={error} />
        </p>
      ) : null}
      {hasPages ? <p className="studio-count">{countLine}</p> : null}
    </ToolCard>
  );
}
