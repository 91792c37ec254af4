// The PDF studio: files in, pages arranged and marked, one new PDF out.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { droppedFiles, isDesktop, takeDroppedPaths } from '../../platform/bridge';
import { canShareFiles } from '../../tools-common/fileOutput';
import { ToolFrame } from '../../tools-common/ToolFrame';
import { canRedo, canUndo } from '../model/history';
import { selectedCount, targetIndex } from '../model/pageList';
import { countLine, documentOf, undoOfferText, type StudioAction } from '../model/studioState';
import { StampingCard } from '../stamping/StampingCard';
import { INITIAL_STAMPING, type StampingChoices } from '../stamping/stampingChoices';
import { ExportCard } from './ExportCard';
import { studioCommand, type GridCommand } from './gridKeyboard';
import { IntakeCard } from './IntakeCard';
import { PageGrid, type GridOperations, type GridThumbnails } from './PageGrid';
import { PageViewer } from './PageViewer';
import { SelectionBar } from './SelectionBar';
import { ShortcutsDialog } from './ShortcutsDialog';
import { nextStep, THUMBNAIL_STEPS } from './thumbnailSizes';
import { studioSession, thumbnailStep } from './studioSession';
import { useFileDrop } from './useFileDrop';
import { fromBrowserFile, useStudio } from './useStudio';
import { PasswordDialog } from './PasswordDialog';

/** Keys typed into these belong to the field, not to the studio. */
function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable || target.tagName === 'TEXTAREA') return true;
  return (
    target.tagName === 'INPUT' &&
    !['checkbox', 'radio', 'button', 'range'].includes((target as HTMLInputElement).type)
  );
}

export function PdfStudioApp() {
  const studio = useStudio();
  const { state, dispatch } = studio;
  const document = documentOf(state);
  const { items, sources } = document;
  const [stamping, setStamping] = useState<StampingChoices>(INITIAL_STAMPING);
  const [step, setStep] = useState(thumbnailStep.get);
  const [viewing, setViewing] = useState<number | null>(null);
  const [showKeys, setShowKeys] = useState(false);
  const desktop = useMemo(isDesktop, []);
  const canShare = useMemo(canShareFiles, []);
  const addButton = useRef<HTMLButtonElement>(null);
  const focused = useRef<number | null>(null);
  const hasPages = items.length > 0;

  const resize = useCallback((change: 1 | -1) => {
    setStep((now) => {
      const next = nextStep(now, change);
      thumbnailStep.set(next);
      return next;
    });
  }, []);

  const operations = useMemo<GridOperations>(
    () => ({
      toggle: (key) => dispatch({ type: 'toggle', key }),
      selectRange: (from, to) => dispatch({ type: 'selectRange', from, to }),
      move: (index, by) => dispatch({ type: 'move', index, step: by }),
      rotate: (key) => dispatch({ type: 'rotate', key }),
      remove: (key) => dispatch({ type: 'delete', key }),
      open: (position) => setViewing(position),
    }),
    [dispatch],
  );

  const { cache, drawer } = studio.thumbnails;
  const gridThumbnails = useMemo<GridThumbnails>(
    () => ({
      cache,
      setView: (view, reach) => drawer.setView(view, reach),
      viewMoving: () => drawer.viewMoving(),
    }),
    [cache, drawer],
  );

  const onCommand = useCallback(
    (command: GridCommand, position: number) => {
      focused.current = position;
      const now = documentOf(studioSession.get()).items;
      const key = now[position]?.key;
      const act = (action: StudioAction) => dispatch(action);
      switch (command.kind) {
        case 'toggle':
          if (key) act({ type: 'toggle', key });
          return;
        case 'open':
          setViewing(position);
          return;
        case 'delete':
          if (selectedCount(now) > 0) act({ type: 'deleteSelection' });
          else if (key) act({ type: 'delete', key });
          return;
        case 'rotate':
          if (selectedCount(now) > 0) act({ type: 'rotateSelection', by: command.by });
          else if (key) act({ type: 'rotateKeys', keys: [key], by: command.by });
          return;
        case 'shift':
          act({ type: 'shiftSelection', step: command.step, times: command.times });
          return;
        case 'selectAll':
          act({ type: 'selectAll' });
          return;
        case 'clear':
          act({ type: 'clearSelection' });
          return;
        case 'cut':
          act({ type: 'cutSelection' });
          return;
        case 'copy':
          act({ type: 'copySelection' });
          return;
        case 'paste':
          act({ type: 'paste', at: command.before ? position : position + 1 });
          return;
        case 'duplicate':
          act({ type: 'duplicateSelection' });
          return;
        case 'focus':
          return;
      }
    },
    [dispatch],
  );

  const onDrop = useCallback(
    (keys: readonly string[], gap: number) => dispatch({ type: 'moveKeys', keys, to: gap }),
    [dispatch],
  );

  // Undo, redo and the thumbnail size work anywhere in the studio but inside a text field.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.metaKey || isTextField(event.target)) return;
      const command = studioCommand({
        key: event.key,
        ctrl: event.ctrlKey,
        shift: event.shiftKey,
        alt: event.altKey,
      });
      if (!command) return;
      event.preventDefault();
      if (command.kind === 'undo' || command.kind === 'redo') dispatch({ type: command.kind });
      else resize(command.kind === 'bigger' ? 1 : -1);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [dispatch, resize]);

  const addFiles = studio.addFiles;
  const drops = useMemo(
    () => ({
      onFiles: (files: File[]) => void addFiles(files.map(fromBrowserFile)),
      onAddresses: () =>
        void takeDroppedPaths().then(
          (paths) => addFiles(droppedFiles(paths)),
          (error: unknown) => console.error('the dropped files could not be taken', error),
        ),
    }),
    [addFiles],
  );
  const filesOver = useFileDrop(drops);

  // When the last page goes (deleted or started over), the focused control went with it.
  const hadPages = useRef(false);
  useEffect(() => {
    const active = window.document.activeElement;
    const lostFocus = active === null || active === window.document.body;
    if (hadPages.current && !hasPages && lostFocus) addButton.current?.focus();
    hadPages.current = hasPages;
  }, [hasPages]);

  const pasteAt = (before: boolean) => {
    const at = focused.current;
    if (at === null || at >= items.length) return items.length;
    return before ? at : at + 1;
  };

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
        countLine={countLine(document)}
        onPickDesktop={() => void studio.pickOnDesktop()}
        onChosen={(files) => studio.addFiles(files.map(fromBrowserFile))}
        addButtonRef={addButton}
      >
        {state.undoOffer ? (
          <p className="studio-undo-offer">
            {undoOfferText(state.undoOffer)}
            <button
              type="button"
              className="studio-undo-button"
              onClick={() => dispatch({ type: 'undo' })}
            >
              تراجع
            </button>
          </p>
        ) : null}
      </IntakeCard>
      {hasPages ? (
        <>
          <SelectionBar
            count={items.length}
            selected={selectedCount(items)}
            canUndo={canUndo(state.history)}
            canRedo={canRedo(state.history)}
            canPaste={state.clipboard !== null}
            canGrow={step < THUMBNAIL_STEPS.length - 1}
            canShrink={step > 0}
            dispatch={dispatch}
            pasteAt={pasteAt}
            onSize={resize}
            onShortcuts={() => setShowKeys(true)}
          />
          <div
            onFocus={(event) => {
              const pos = (event.target as HTMLElement).closest('li')?.dataset.pos;
              if (pos !== undefined) focused.current = Number(pos);
            }}
          >
            <PageGrid
              items={items}
              sources={sources}
              pageNumbers={document.pageNumbers}
              step={THUMBNAIL_STEPS[step]!}
              operations={operations}
              thumbnails={gridThumbnails}
              onCommand={onCommand}
              onDrop={onDrop}
            />
          </div>
          <StampingCard
            items={items}
            target={targetIndex(items)}
            choices={stamping}
            onChoicesChange={setStamping}
            onAddOverlay={(overlay) => dispatch({ type: 'addOverlay', overlay })}
            onClearOverlays={() => dispatch({ type: 'clearOverlays' })}
          />
          <ExportCard
            desktop={desktop}
            canShare={canShare}
            pageCount={items.length}
            selectedCount={selectedCount(items)}
            busy={state.status !== ''}
            pageNumbers={document.pageNumbers}
            result={state.result}
            savedPath={state.savedPath}
            onPageNumbers={(on) => dispatch({ type: 'pageNumbers', on })}
            onExport={(selectedOnly) => void studio.exportDocument(selectedOnly)}
            onCancel={studio.cancelExport ?? undefined}
            onSaveAgain={() => void studio.saveAgain()}
            onShare={() => void studio.share()}
            onStartOver={() => dispatch({ type: 'startOver' })}
          />
        </>
      ) : null}
      {studio.passwords.request ? (
        <PasswordDialog request={studio.passwords.request} onAnswer={studio.passwords.answer} />
      ) : null}
      {viewing !== null && hasPages ? (
        <PageViewer
          items={items}
          position={Math.min(viewing, items.length - 1)}
          sources={sources}
          documents={studio.thumbnails.documents}
          cache={cache}
          pageNumbers={document.pageNumbers}
          onPosition={setViewing}
          onRemoveMark={(key, index) => dispatch({ type: 'removeOverlay', key, index })}
          onClose={() => setViewing(null)}
        />
      ) : null}
      {showKeys ? <ShortcutsDialog onClose={() => setShowKeys(false)} /> : null}
      {filesOver ? (
        <div className="studio-drop-zone" aria-hidden="true">
          <p className="studio-drop-zone-text">أفلت الملفات هنا</p>
        </div>
      ) : null}
    </ToolFrame>
  );
}
