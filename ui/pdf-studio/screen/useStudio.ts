// The studio's state with the work behind it: reading chosen files, drawing the listed pages'
// thumbnails, building and saving the document. The state itself is the session's, so it
// outlives the screen; the thumbnails' machinery belongs to one visit.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { pickFiles, type PickedFile } from '../../platform/bridge';
import { loadImage } from '../../tools-common/loadImage';
import { saveOrDownload, shareFile } from '../../tools-common/fileOutput';
import { todayIso } from '../../tools-common/todayIso';
import { exportFileName } from '../model/fileNames';
import { readFiles, type IntakeFile } from '../intake/intake';
import { PICKER_FAILED_MESSAGE, writerStoppedMessage } from '../intake/intakeRules';
import { UNPROTECTED_OUTPUT_NOTICE } from '../intake/passwordRules';
import { redrawImage } from '../intake/redrawImage';
import { BuildStopped, buildInWorker } from '../pdf/buildInWorker';
import { exportTestHook } from '../pdf/exportTestHook';
import { pdfWorker, releasePdfWorker } from '../pdf/pdfEngine';
import { PdfDocuments, warmUpDrawing } from '../pdf/pdfDocuments';
import { ThumbnailDrawer } from '../pdf/thumbnailDrawer';
import { ThumbnailCache } from '../model/thumbnailCache';
import { RecentPictures } from '../model/recentPictures';
import { pagesToExport } from '../model/pageList';
import { documentOf, type StudioAction, type StudioState } from '../model/studioState';
import type { StudioDocument } from '../model/studioDocument';
import { studioSession } from './studioSession';
import type { ExportResult } from '../model/types';
import { usePasswordPrompt, type PasswordPrompt } from './usePasswordPrompt';

const WARM_UP_DELAY_MS = 300;

const PICKER_TITLE = 'اختر ملفات PDF أو صورًا';
const PICKER_FILTERS = [{ name: 'PDF / صور', extensions: ['pdf', 'png', 'jpg', 'jpeg'] }];

export const fromPicked = (file: PickedFile): IntakeFile => ({
  name: file.name,
  type: file.type,
  read: async () => file.bytes,
});

export const fromBrowserFile = (file: File): IntakeFile => ({
  name: file.name,
  type: file.type,
  read: async () => new Uint8Array(await file.arrayBuffer()),
});

/** The thumbnails' machinery of one studio visit. */
export interface StudioThumbnails {
  documents: PdfDocuments;
  cache: ThumbnailCache;
  drawer: ThumbnailDrawer;
  /** Thumbnails near the view, decoded ahead of their tiles. */
  decoded: RecentPictures<HTMLImageElement>;
}

function makeThumbnails(): StudioThumbnails {
  const documents = new PdfDocuments();
  // Holding the decoded image is what keeps its picture prepared; letting go is enough.
  const decoded = new RecentPictures<HTMLImageElement>(() => {});
  // A data URL has nothing to give back but the string, and its decoded picture.
  const cache = new ThumbnailCache((url) => decoded.delete(url));
  return { documents, cache, drawer: new ThumbnailDrawer(documents, cache, decoded), decoded };
}

/** What tests and the benchmark read of the thumbnails' memory. */
function exposeForTests({ documents, cache, drawer, decoded }: StudioThumbnails): () => void {
  const probe = {
    get thumbnailsDrawn() {
      return drawer.progress.drawn;
    },
    get thumbnailsTotal() {
      return drawer.progress.total;
    },
    get thumbnailBytes() {
      return cache.bytes;
    },
    get decodedBytes() {
      return decoded.bytes;
    },
    get decodedCount() {
      return decoded.size;
    },
    set decodedBudget(bytes: number) {
      decoded.budget = bytes;
    },
    get thumbnailPeakBytes() {
      return cache.peakBytes;
    },
    get thumbnailCount() {
      return cache.size;
    },
    get thumbnailBudget() {
      return cache.budget;
    },
    set thumbnailBudget(bytes: number) {
      cache.budget = bytes;
    },
    get documentBytes() {
      return documents.servedBytes;
    },
    get documentBudget() {
      return documents.budget;
    },
    set documentBudget(bytes: number) {
      documents.budget = bytes;
    },
    get documentsOpened() {
      return documents.opened;
    },
  };
  Object.assign(window, { __nirvaStudio: probe });
  return () => {
    if ((window as { __nirvaStudio?: unknown }).__nirvaStudio === probe)
      delete (window as { __nirvaStudio?: unknown }).__nirvaStudio;
  };
}

export interface Studio {
  state: StudioState;
  passwords: PasswordPrompt;
  thumbnails: StudioThumbnails;
  dispatch(action: StudioAction): void;
  addFiles(files: readonly IntakeFile[]): Promise<void>;
  pickOnDesktop(): Promise<void>;
  exportDocument(selectedOnly: boolean): Promise<void>;
  /** Stops the document being built; null when none is. */
  cancelExport: (() => void) | null;
  saveAgain(): Promise<void>;
  share(): Promise<void>;
}

const dispatch = studioSession.dispatch;

export function useStudio(): Studio {
  const state = useSyncExternalStore(studioSession.subscribe, studioSession.get);
  const closed = useRef(new AbortController());
  const passwords = usePasswordPrompt();
  const askPassword = passwords.ask;
  const [cancelExport, setCancelExport] = useState<(() => void) | null>(null);
  const [thumbnails, setThumbnails] = useState(makeThumbnails);
  const live = useRef(thumbnails);
  live.current = thumbnails;

  useEffect(() => {
    const controller = new AbortController();
    closed.current = controller;
    // Made again when the screen mounts again (React's checks mount twice in development).
    let own = live.current;
    if (own.drawer.closed) setThumbnails((own = makeThumbnails()));
    const hidden = exposeForTests(own);
    const forget = studioSession.onReleased((id) => own.documents.forget(id));
    // The PDF library and its worker start once the studio has shown, and draw a first page,
    // so that the first file added does not wait for them.
    const warmUp = setTimeout(() => {
      pdfWorker()
        .then(() => (controller.signal.aborted ? undefined : warmUpDrawing()))
        .catch((error: unknown) => console.warn('PDF library not ready yet', error));
    }, WARM_UP_DELAY_MS);
    return () => {
      clearTimeout(warmUp);
      controller.abort();
      hidden();
      forget();
      own.drawer.close();
      own.documents.close();
      own.cache.clear();
      releasePdfWorker();
    };
  }, []);

  const addFiles = useCallback(
    async (files: readonly IntakeFile[]) => {
      if (files.length === 0) return;
      const signal = closed.current.signal;
      dispatch({ type: 'intakeStarted' });
      const made: string[] = [];
      const { documents } = live.current;
      const result = await readFiles(files, {
        listPdfPages: (id, bytes, password) => documents.list(id, bytes, password),
        askPassword: (name, wrong) =>
          signal.aborted ? Promise.resolve(null) : askPassword(name, wrong),
        imageUrl: (bytes, type) => {
          const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
          made.push(url);
          return url;
        },
        releaseImageUrl: (url) => URL.revokeObjectURL(url),
        loadImage,
        redrawImage,
        setStatus: (text) => dispatch({ type: 'status', text }),
      });
      if (signal.aborted) {
        // The studio was left meanwhile: this intake is dropped, the document stays.
        for (const url of made) URL.revokeObjectURL(url);
        dispatch({ type: 'busyEnded' });
        return;
      }
      for (const source of result.sources) {
        if (source.kind !== 'image') continue;
        const item = result.items.find((candidate) => candidate.source === source.id);
        if (item) studioSession.keepImageUrl(source.id, item.thumb);
      }
      dispatch({
        type: 'intakeFinished',
        sources: result.sources,
        items: result.items,
        error: result.error,
      });
    },
    [askPassword],
  );

  const pickOnDesktop = useCallback(async () => {
    let picked: PickedFile[];
    try {
      picked = await pickFiles(PICKER_FILTERS, true, PICKER_TITLE);
    } catch (error) {
      console.error('file picker failed', error);
      dispatch({ type: 'failed', message: PICKER_FAILED_MESSAGE });
      return;
    }
    await addFiles(picked.map(fromPicked));
  }, [addFiles]);

  const saveResult = useCallback(async (result: ExportResult) => {
    try {
      const path = await saveOrDownload(result.content, result.name);
      const written = documentWritten.get(result);
      if (path !== null && written) dispatch({ type: 'written', document: written });
      if (path) dispatch({ type: 'saved', result, path });
    } catch (error) {
      console.error('saving the document failed', error);
      dispatch({ type: 'saveFailed' });
    }
  }, []);

  const exportDocument = useCallback(
    async (selectedOnly: boolean) => {
      const document = documentOf(studioSession.get());
      const { items, sources, pageNumbers } = document;
      const pages = pagesToExport(items, selectedOnly);
      dispatch({ type: 'exportStarted' });
      const building = new AbortController();
      const stopBuilding = () => building.abort();
      const closedSignal = closed.current.signal;
      closedSignal.addEventListener('abort', stopBuilding);
      setCancelExport(() => stopBuilding);
      try {
        let result: ExportResult;
        try {
          const hook = exportTestHook();
          const bytes = await buildInWorker(pages, sources, {
            pageNumbers,
            signal: building.signal,
            stallAt: hook.stallAt,
            stepLimitMs: hook.stepLimitMs,
          });
          result = {
            content: { bytes, type: 'application/pdf' },
            name: exportFileName(selectedOnly, todayIso()),
          };
        } catch (error) {
          // Cancelled: nothing was written, and the list is as it was.
          if (error instanceof BuildStopped && error.reason === 'cancelled') return;
          console.error('building the document failed', error);
          const message =
            error instanceof BuildStopped
              ? writerStoppedMessage(
                  error.reason === 'stalled' ? 'stalled' : 'failed',
                  error.source?.name,
                )
              : undefined;
          dispatch({ type: 'exportFailed', message });
          return;
        } finally {
          closedSignal.removeEventListener('abort', stopBuilding);
          setCancelExport(null);
        }
        documentWritten.set(result, document);
        // The decrypted pages go out without a lock; say so, since the user may expect one.
        const unlocked = pages.some((page) => sources.get(page.source)?.encrypted);
        dispatch({
          type: 'exportBuilt',
          result,
          ...(unlocked ? { notice: UNPROTECTED_OUTPUT_NOTICE } : {}),
        });
        await saveResult(result);
      } finally {
        dispatch({ type: 'busyEnded' });
      }
    },
    [saveResult],
  );

  const saveAgain = useCallback(async () => {
    const result = studioSession.get().result;
    if (result) await saveResult(result);
  }, [saveResult]);

  const share = useCallback(async () => {
    const result = studioSession.get().result;
    if (result) await shareFile(result.content, result.name);
  }, []);

  // The drawer follows the list: new pages, moves and deletions change what is drawn next, and
  // the documents open only for files that the pages shown come from.
  const { items, sources } = documentOf(state);
  useEffect(() => {
    thumbnails.documents.remember(sources.values());
    thumbnails.drawer.setPages(items, (item) => sources.get(item.source)?.kind === 'pdf');
  }, [thumbnails, items, sources]);

  return {
    state,
    passwords,
    thumbnails,
    dispatch,
    addFiles,
    pickOnDesktop,
    exportDocument,
    cancelExport,
    saveAgain,
    share,
  };
}

// The document each result was built from, so that writing it marks that document saved.
const documentWritten = new WeakMap<ExportResult, StudioDocument>();
