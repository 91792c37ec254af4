// Where the assistant mounts, above every screen, so it lives across moves. Only
// the launcher comes with the first screen; the panel (its record, reminders and
// model discovery) is fetched after the first paint, or at once when the user
// asks for it sooner. The request engine follows with the first request.
import { useEffect, useLayoutEffect, useRef, useState, type ComponentType } from 'react';
import type { AssistantPanelProps } from '../assistant/panel/AssistantPanel';
import { isAssistantShortcut } from './assistantShortcut';
import type { Navigate } from './navigation';

type PanelComponent = ComponentType<AssistantPanelProps>;

let panelModule: Promise<PanelComponent> | undefined;

function loadPanel(): Promise<PanelComponent> {
  panelModule ??= import('../assistant/panel/AssistantPanel').then(
    (module) => module.AssistantPanel,
  );
  // A failed fetch may be tried again on the next request.
  panelModule.catch(() => {
    panelModule = undefined;
  });
  return panelModule;
}

function afterFirstPaint(run: () => void): () => void {
  let frame = requestAnimationFrame(() => {
    frame = requestAnimationFrame(() => {
      frame = 0;
      timeout = setTimeout(run, 0);
    });
  });
  let timeout: ReturnType<typeof setTimeout> | undefined;
  return () => {
    if (frame) cancelAnimationFrame(frame);
    if (timeout !== undefined) clearTimeout(timeout);
  };
}

export function AssistantPanelSlot({ navigate }: { navigate: Navigate }) {
  const [Panel, setPanel] = useState<PanelComponent | undefined>(undefined);
  const [openAtStart, setOpenAtStart] = useState(false);
  const launcher = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    let gone = false;
    const load = () =>
      loadPanel().then(
        (component) => {
          if (!gone) setPanel(() => component);
        },
        (error: unknown) => console.error('assistant panel failed to load', error),
      );
    const cancel = afterFirstPaint(() => void load());
    return () => {
      gone = true;
      cancel();
    };
  }, []);

  // Until the panel is here, the launcher, the shortcut and the home card ask for it.
  // Listening from the commit on, so a key pressed as soon as the launcher shows counts.
  useLayoutEffect(() => {
    if (Panel) return;
    const askEarly = () => {
      setOpenAtStart(true);
      void loadPanel().then((component) => setPanel(() => component));
    };
    const onKey = (event: KeyboardEvent) => {
      if (!isAssistantShortcut(event)) return;
      event.preventDefault();
      askEarly();
    };
    window.addEventListener('qurmo-open', askEarly);
    window.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('qurmo-open', askEarly);
      window.removeEventListener('keydown', onKey);
    };
  }, [Panel]);

  return (
    <>
      <button
        ref={launcher}
        type="button"
        className="qurmo-launch"
        onClick={() => window.dispatchEvent(new Event('qurmo-open'))}
      >
        <span className="qurmo-launch-line">
          ✦ اسأل قرمو أو اطلب منه <kbd className="qurmo-launch-key">Ctrl+K</kbd>
        </span>
        <small className="qurmo-launch-hint">حساب، ملفات، ملاحظات وذكاء محلي على جهازك</small>
      </button>
      {Panel ? <Panel navigate={navigate} launcher={launcher} openAtStart={openAtStart} /> : null}
    </>
  );
}
