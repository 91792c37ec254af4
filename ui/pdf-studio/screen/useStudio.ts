// The studio's state with the work behind it: reading chosen files, building and saving the
// document, and giving image addresses back when they are no longer shown.
import { useCallback, useEffect, useMemo, useReducer, useRef } from 'react';
import { pickFiles, type PickedFile } from '../../platform/bridge';
import { loadImage } from '../../tools-common/loadImage';
import { saveOrDownload, shareFile } from '../../tools-common/fileOutput';
import { todayIso } from '../../tools-common/todayIso';
import { exportFileName } from '../model/fileNames';
import { readFiles, type IntakeFile } from '../intake/intake';
import { PICKER_FAILED_MESSAGE } from '../intake/intakeRules';
import { loadPdfPages } from '../pdf/loadPdfPages';
import { pdfWorker, releasePdfWorker } from '../pdf/pdfEngine';
import { pagesToExport } from '../model/pageList';
import { EMPTY_STUDIO, studioReducer, type StudioState } from '../model/studioState';
import type { ExportResult, Overlay } from '../model/types';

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

export interface Studio {
  state: StudioState;
  addFiles(files: readonly IntakeFile[]): Promise<void>;
  pickOnDesktop(): Promise<void>;
  toggle(key: string): void;
  move(index: number, step: -1 | 1): void;
  rotate(key: string): void;
  remove(key: string): void;
  addOverlay(overlay: Overlay): void;
  clearOverlays(): void;
  startOver(): void;
  setPageNumbers(on: boolean): void;
  exportDocument(selectedOnly: boolean): Promise<void>;
  saveAgain(): Promise<void>;
  share(): Promise<void>;
}

export function useStudio(): Studio {
  const [state, dispatch] = useReducer(studioReducer, EMPTY_STUDIO);
  // Exports and start over act on the state as it is when they begin.
  const current = useRef(state);
  current.current = state;
  // Image sources' object URLs, by source id, so they can be revoked with their sources.
  const imageUrls = useRef(new Map<string, string>());
  const closed = useRef(new AbortController());

  useEffect(() => {
    const controller = new AbortController();
    closed.current = controller;
    const urls = imageUrls.current;
    // The PDF library and its worker start once the studio has shown, so that the first file
    // added does not wait for them.
    const warmUp = setTimeout(() => {
      pdfWorker().catch((error: unknown) => console.warn('PDF library not ready yet', error));
    }, WARM_UP_DELAY_MS);
    return () => {
      clearTimeout(warmUp);
      controller.abort();
      releasePdfWorker();
      for (const url of urls.values()) URL.revokeObjectURL(url);
      urls.clear();
    };
  }, []);

  const addFiles = useCallback(async (files: readonly IntakeFile[]) => {
    if (files.length === 0) return;
    const signal = closed.current.signal;
    dispatch({ type: 'intakeStarted' });
    const made: string[] = [];
    const result = await readFiles(files, {
      loadPdfPages: (bytes, onProgress) => loadPdfPages(bytes, onProgress, signal),
      imageUrl: (bytes, type) => {
        const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
        made.push(url);
        return url;
      },
      releaseImageUrl: (url) => URL.revokeObjectURL(url),
      loadImage,
      setStatus: (text) => dispatch({ type: 'status', text }),
      onProgress: (_name, done, total) => dispatch({ type: 'progress', done, total }),
    });
    if (signal.aborted) {
      // The studio closed meanwhile: nothing will show these pages.
      for (const url of made) URL.revokeObjectURL(url);
      return;
    }
    for (const source of result.sources) {
      if (source.kind !== 'image') continue;
      const item = result.items.find((candidate) => candidate.source === source.id);
      if (item) imageUrls.current.set(source.id, item.thumb);
    }
    dispatch({
      type: 'intakeFinished',
      sources: result.sources,
      items: result.items,
      error: result.error,
    });
  }, []);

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
      if (path) dispatch({ type: 'saved', result, path });
    } catch (error) {
      console.error('saving the document failed', error);
      dispatch({ type: 'saveFailed' });
    }
  }, []);

  const exportDocument = useCallback(
    async (selectedOnly: boolean) => {
      const { items, sources, pageNumbers } = current.current;
      const pages = pagesToExport(items, selectedOnly);
      dispatch({ type: 'exportStarted' });
      try {
        let result: ExportResult;
        try {
          const { buildPdf } = await import('../pdf/buildPdf');
          const bytes = await buildPdf(pages, sources, { pageNumbers });
          result = {
            content: { bytes, type: 'application/pdf' },
            name: exportFileName(selectedOnly, todayIso()),
          };
        } catch (error) {
          console.error('building the document failed', error);
          dispatch({ type: 'exportFailed' });
          return;
        }
        dispatch({ type: 'exportBuilt', result });
        await saveResult(result);
      } finally {
        dispatch({ type: 'busyEnded' });
      }
    },
    [saveResult],
  );

  const saveAgain = useCallback(async () => {
    const result = current.current.result;
    if (result) await saveResult(result);
  }, [saveResult]);

  const share = useCallback(async () => {
    const result = current.current.result;
    if (result) await shareFile(result.content, result.name);
  }, []);

  const startOver = useCallback(() => {
    for (const id of current.current.sources.keys()) {
      const url = imageUrls.current.get(id);
      if (url === undefined) continue;
      URL.revokeObjectURL(url);
      imageUrls.current.delete(id);
    }
    dispatch({ type: 'startOver' });
  }, []);

  const operations = useMemo(
    () => ({
      toggle: (key: string) => dispatch({ type: 'toggle', key }),
      move: (index: number, step: -1 | 1) => dispatch({ type: 'move', index, step }),
      rotate: (key: string) => dispatch({ type: 'rotate', key }),
      remove: (key: string) => dispatch({ type: 'delete', key }),
      addOverlay: (overlay: Overlay) => dispatch({ type: 'addOverlay', overlay }),
      clearOverlays: () => dispatch({ type: 'clearOverlays' }),
      setPageNumbers: (on: boolean) => dispatch({ type: 'pageNumbers', on }),
    }),
    [],
  );

  return {
    state,
    addFiles,
    pickOnDesktop,
    exportDocument,
    saveAgain,
    share,
    startOver,
    ...operations,
  };
}
