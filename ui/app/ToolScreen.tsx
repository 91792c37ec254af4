import { Component, lazy, Suspense, useState, type ComponentType, type ReactNode } from 'react';
import type { ToolId } from '../config/homeTools';

type ScreenModule = Promise<{ default: ComponentType }>;

const LOADERS: Record<ToolId, () => ScreenModule> = {
  pdf: () =>
    import('../pdf-studio/screen/PdfStudioApp').then((module) => ({
      default: module.PdfStudioApp,
    })),
  cv: () =>
    import('../cv-builder/CvBuilderApp').then((module) => ({ default: module.CvBuilderApp })),
};

// One lazy component per tool, kept for the page's life so a loaded tool shows at once;
// dropped after a failed load so that trying again fetches the module afresh.
const screens = new Map<ToolId, ComponentType>();

function screenFor(tool: ToolId): ComponentType {
  let screen = screens.get(tool);
  if (!screen) {
    screen = lazy(LOADERS[tool]);
    screens.set(tool, screen);
  }
  return screen;
}

interface BoundaryProps {
  onRetry: () => void;
  children: ReactNode;
}

class ToolLoadBoundary extends Component<BoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown): void {
    console.error('tool screen failed', error);
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="tool-status" role="alert">
        <p>تعذّر فتح الأداة. تحقق من الاتصال ثم أعد المحاولة.</p>
        <button type="button" className="button-secondary" onClick={this.props.onRetry}>
          إعادة المحاولة
        </button>
      </div>
    );
  }
}

export function ToolScreen({ tool }: { tool: ToolId }) {
  const [attempt, setAttempt] = useState(0);
  const Screen = screenFor(tool);
  const retry = () => {
    screens.delete(tool);
    setAttempt((count) => count + 1);
  };
  return (
    <ToolLoadBoundary key={`${tool}:${attempt}`} onRetry={retry}>
      <Suspense fallback={<p className="tool-status">جارٍ فتح الأداة…</p>}>
        <Screen />
      </Suspense>
    </ToolLoadBoundary>
  );
}
