// End-to-end tests need a writer that never returns (no real file does so any more) and a
// short watch on it. They set this page global; nothing else does.
export interface ExportTestHook {
  stallAt?: string;
  stepLimitMs?: number;
}

export function exportTestHook(): ExportTestHook {
  return (globalThis as { __NIRVA_EXPORT_TEST__?: ExportTestHook }).__NIRVA_EXPORT_TEST__ ?? {};
}
