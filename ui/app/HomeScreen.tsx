import { FileUser, Files, ShieldCheck, WifiOff, type LucideIcon } from 'lucide-react';
import { HOME_TOOLS, type ToolId } from '../config/homeTools';
import { PRODUCT_TITLE } from '../config/product';
import type { Navigate } from './navigation';

const TOOL_ICONS: Record<ToolId, LucideIcon> = { pdf: Files, cv: FileUser };

const BADGES: { icon: LucideIcon; text: string }[] = [
  { icon: ShieldCheck, text: ' ملفاتك لا تغادر جهازك' },
  { icon: WifiOff, text: ' تعمل دون إنترنت' },
];

function openAssistant(): void {
  window.dispatchEvent(new Event('qurmo-open'));
}

export function HomeScreen({ navigate }: { navigate: Navigate }) {
  return (
    <div className="home">
      <header className="home-header">
        <img className="home-logo" src="/logo.png" alt="" width={64} height={64} />
        <div>
          <h1 className="home-title">{PRODUCT_TITLE}</h1>
          <p className="home-tagline">أدوات مجانية بديلة للبرامج المدفوعة، تعمل على جهازك.</p>
        </div>
      </header>

      <div className="tool-grid">
        {HOME_TOOLS.map((tool) => {
          const Icon = TOOL_ICONS[tool.id];
          return (
            <button
              key={tool.id}
              type="button"
              className="tool-card"
              onClick={() => navigate(tool.id)}
            >
              <span className="tool-card-icon" aria-hidden="true">
                <Icon />
              </span>
              <span className="tool-card-name">{tool.name}</span>
              <span className="tool-card-description">{tool.description}</span>
              <span className="tool-card-open">افتح الأداة ←</span>
            </button>
          );
        })}
      </div>

      <button type="button" className="assistant-card" onClick={openAssistant}>
        <span className="assistant-card-heading">الحاسبة والملاحظات والتذكيرات</span>
        <span className="assistant-card-line">
          حساب وتحويلات وذاكرة محلية، مع أدوات الجهاز عبر قرمو ←
        </span>
      </button>

      <ul className="badges">
        {BADGES.map(({ icon: Icon, text }) => (
          <li key={text} className="badge">
            <Icon className="badge-icon" aria-hidden="true" />
            <span>{text}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
