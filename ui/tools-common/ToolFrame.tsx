import { ArrowRight, ShieldCheck } from 'lucide-react';
import type { ReactNode } from 'react';
import { useGoHome } from './navigationContext';
import { styleRoles } from './styleRoles';

interface ToolFrameProps {
  title: string;
  subtitle: string;
  children?: ReactNode;
}

/** The page around each tool: the way home, the heading and the privacy promise. */
export function ToolFrame({ title, subtitle, children }: ToolFrameProps) {
  const goHome = useGoHome();
  return (
    <section className="tool-frame" dir="rtl" aria-label={title}>
      <button
        type="button"
        className={`${styleRoles.secondaryButton} tool-frame-home`}
        onClick={goHome}
      >
        <ArrowRight className="tool-frame-home-icon" aria-hidden="true" />
        الرئيسية
      </button>
      <header className="tool-frame-header">
        <h1 className="tool-frame-title">{title}</h1>
        <p className="tool-frame-subtitle">{subtitle}</p>
        <p className="tool-frame-privacy">
          <ShieldCheck className="tool-frame-privacy-icon" aria-hidden="true" />
          يعمل على جهازك بالكامل: لا رفع لملفاتك، ويعمل دون اتصال بالإنترنت.
        </p>
      </header>
      {children}
    </section>
  );
}
