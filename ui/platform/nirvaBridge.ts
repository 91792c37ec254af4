/**
 * "first": the first screen has painted; "fonts": it has painted again in its web fonts;
 * "interactive": its handlers are attached, so it answers input.
 */
export type PaintStage = 'first' | 'fonts' | 'interactive';

// The object the desktop host injects into the page at document start.
// Its presence is how the front end knows it runs inside the desktop window.
export interface NirvaBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  readFile(path: string): Promise<Uint8Array>;
  writeFile(path: string, bytes: Uint8Array): Promise<void>;
  writeOpenFile(handle: number, bytes: Uint8Array): Promise<void>;
  notifyPainted(stage: PaintStage): void;
}

declare global {
  interface Window {
    __NIRVA_BRIDGE__?: NirvaBridge;
  }
}

/** The host's bridge, or undefined in a plain web page (or outside any page). */
export function findBridge(): NirvaBridge | undefined {
  const page = (globalThis as { window?: Window }).window;
  return page?.__NIRVA_BRIDGE__ ?? undefined;
}
