// Writing the new document: page numbers, merge or extract, the result with save again and
// share, and starting over.
import { Download, Share2 } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { baseName } from '../../tools-common/isolate';
import { ToolCard } from '../../tools-common/ToolCard';
import { styleRoles } from '../../tools-common/styleRoles';
import { countText, nouns } from '../../tools-common/arabicCount';
import { formatSize } from '../model/formatSize';
import type { ExportResult } from '../model/types';

interface ExportCardProps {
  desktop: boolean;
  canShare: boolean;
  pageCount: number;
  selectedCount: number;
  busy: boolean;
  pageNumbers: boolean;
  result: ExportResult | null;
  savedPath: string;
  onPageNumbers(on: boolean): void;
  onExport(selectedOnly: boolean): void;
  /** Stops the document being built; absent when none is. */
  onCancel?: () => void;
  onSaveAgain(): void;
  onShare(): void;
  onStartOver(): void;
}

export function ExportCard(props: ExportCardProps) {
  const { desktop, pageCount, selectedCount, busy, result, savedPath, onCancel } = props;
  const building = onCancel !== undefined;
  const exportButtons = useRef<(HTMLButtonElement | null)[]>([]);
  const cancelButton = useRef<HTMLButtonElement>(null);
  // The export button that started a build, while focus waits on the cancel button.
  const startedFrom = useRef<HTMLButtonElement | null>(null);

  // The pressed export button is disabled while the document is built: the keyboard goes to
  // the cancel button meanwhile, and back to that export button afterwards.
  useEffect(() => {
    const active = document.activeElement;
    const lost = active === null || active === document.body;
    if (building) {
      const pressed = exportButtons.current.find((button) => button === active);
      if (pressed || lost) {
        startedFrom.current = pressed ?? exportButtons.current[0] ?? null;
        cancelButton.current?.focus();
      }
    } else if (!busy && startedFrom.current) {
      if (lost) startedFrom.current.focus();
      startedFrom.current = null;
    }
  }, [building, busy]);

  return (
    <ToolCard heading="التصدير">
      <label className="studio-switch">
        <input
          type="checkbox"
          className="studio-checkbox"
          checked={props.pageNumbers}
          onChange={(event) => props.onPageNumbers(event.currentTarget.checked)}
        />
        أضف أرقام الصفحات أسفل كل صفحة
      </label>
      <button
        ref={(button) => void (exportButtons.current[0] = button)}
        type="button"
        className={`${styleRoles.primaryButton} studio-wide`}
        disabled={busy}
        onClick={() => props.onExport(false)}
      >
        <Download className="studio-icon" aria-hidden="true" />
        {`${desktop ? 'احفظ الملف المدموج' : 'نزّل الملف المدموج'} (${countText(pageCount, nouns.page)})`}
      </button>
      <button
        ref={(button) => void (exportButtons.current[1] = button)}
        type="button"
        className={`${styleRoles.secondaryButton} studio-wide`}
        disabled={busy || selectedCount === 0}
        onClick={() => props.onExport(true)}
      >
        {`استخرج الصفحات المحددة فقط (${selectedCount})`}
      </button>
      {building ? (
        <button
          ref={cancelButton}
          type="button"
          className={`${styleRoles.secondaryButton} studio-wide`}
          onClick={onCancel}
        >
          إلغاء
        </button>
      ) : null}
      {result ? (
        <div className="studio-result" role="status">
          <div className="studio-result-text">
            <p>
              جاهز:{' '}
              <bdi className="studio-result-name">
                {savedPath ? baseName(savedPath) : result.name}
              </bdi>
              {' · '}
              <bdi className="studio-result-size">{formatSize(result.content.bytes.length)}</bdi>
            </p>
            {savedPath ? (
              <p className="studio-result-path" dir="ltr">
                {savedPath}
              </p>
            ) : null}
          </div>
          <div className="studio-result-actions">
            <button
              type="button"
              className={styleRoles.secondaryButton}
              onClick={props.onSaveAgain}
            >
              {desktop ? 'احفظ نسخة أخرى' : 'تنزيل مجددًا'}
            </button>
            {props.canShare ? (
              <button type="button" className={styleRoles.secondaryButton} onClick={props.onShare}>
                <Share2 className="studio-icon-small" aria-hidden="true" /> مشاركة
              </button>
            ) : null}
          </div>
        </div>
      ) : null}
      <button type="button" className="studio-start-over" onClick={props.onStartOver}>
        ابدأ من جديد
      </button>
    </ToolCard>
  );
}
