// The PDF studio: files in, pages arranged and marked, one new PDF out.
import { useEffect, useMemo, useRef, useState } from 'react';
import { isDesktop } from '../../platform/bridge';
import { canShareFiles } from '../../tools-common/fileOutput';
import { ToolFrame } from '../../tools-common/ToolFrame';
import { selectedCount, targetIndex } from '../model/pageList';
import { ExportCard } from './ExportCard';
import { IntakeCard } from './IntakeCard';
import { PageGrid, type GridThumbnails, type PageOperations } from './PageGrid';
import { StampingCard } from '../stamping/StampingCard';
import { INITIAL_STAMPING, type StampingChoices } from '../stamping/stampingChoices';
import { countLine } from '../model/studioState';
import { fromBrowserFile, useStudio } from './useStudio';
import { PasswordDialog } from './PasswordDialog';

export function PdfStudioApp() {
  const studio = useStudio();
  const { state } = studio;
  const [stamping, setStamping] = useState<StampingChoices>(INITIAL_STAMPING);
  const desktop = useMemo(isDesktop, []);
  const canShare = useMemo(canShareFiles, []);
  const addButton = useRef<HTMLButtonElement>(null);
  const hasPages = state.items.length > 0;

  const operations = useMemo<PageOperations>(
    () => ({
      toggle: studio.toggle,
      move: studio.move,
      rotate: studio.rotate,
      remove: studio.remove,
    }),
    [studio.toggle, studio.move, studio.rotate, studio.remove],
  );

  const { cache, drawer } = studio.thumbnails;
  const gridThumbnails = useMemo<GridThumbnails>(
    () => ({ cache, setView: (view, reach) => drawer.setView(view, reach) }),
    [cache, drawer],
  );

  // When the last page goes (deleted or started over), the focused control went with it.
  const hadPages = useRef(false);
  useEffect(() => {
    const lostFocus = document.activeElement === null || document.activeElement === document.body;
    if (hadPages.current && !hasPages && lostFocus) addButton.current?.focus();
    hadPages.current = hasPages;
  }, [hasPages]);

  return (
    <ToolFrame
      title="استوديو PDF"
      subtitle="ادمج ملفات PDF والصور في ملف واحد، رتّب الصفحات واحذفها ودوّرها، استخرج صفحات محددة، وأضف توقيعك وختمًا نصيًا وأرقام الصفحات."
    >
      <IntakeCard
        desktop={desktop}
        hasPages={hasPages}
        status={state.status || state.notice}
        error={state.error}
        progress={studio.thumbnails.drawer}
        countLine={countLine(state)}
        onPickDesktop={() => void studio.pickOnDesktop()}
        onChosen={(files) => studio.addFiles(files.map(fromBrowserFile))}
        addButtonRef={addButton}
      />
      {hasPages ? (
        <>
          <PageGrid items={state.items} operations={operations} thumbnails={gridThumbnails} />
          <StampingCard
            items={state.items}
            target={targetIndex(state.items)}
            choices={stamping}
            onChoicesChange={setStamping}
            onAddOverlay={studio.addOverlay}
            onClearOverlays={studio.clearOverlays}
          />
          <ExportCard
            desktop={desktop}
            canShare={canShare}
            pageCount={state.items.length}
            selectedCount={selectedCount(state.items)}
            busy={state.status !== ''}
            pageNumbers={state.pageNumbers}
            result={state.result}
            savedPath={state.savedPath}
            onPageNumbers={studio.setPageNumbers}
            onExport={(selectedOnly) => void studio.exportDocument(selectedOnly)}
            onCancel={studio.cancelExport ?? undefined}
            onSaveAgain={() => void studio.saveAgain()}
            onShare={() => void studio.share()}
            onStartOver={studio.startOver}
          />
        </>
      ) : null}
      {studio.passwords.request ? (
        <PasswordDialog request={studio.passwords.request} onAnswer={studio.passwords.answer} />
      ) : null}
    </ToolFrame>
  );
}
