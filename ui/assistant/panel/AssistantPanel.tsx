// The assistant's side panel and consent dialog. Loaded after the first paint;
// the launcher button stays with the shell. All logic lives in the controller.
import './panel.css';
import { ThumbsDown, ThumbsUp } from 'lucide-react';
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useSyncExternalStore,
  type FormEvent,
  type RefObject,
} from 'react';
import type { AssistantMode } from '../data/assistantData';
import type { Navigate } from '../../tools-common/navigationContext';
import { webLinkKeys } from '../runtime/links';
import { trapTab } from './focusTrap';
import { createPanelController, type PanelController } from './panelController';
import { pageHost, type PanelHost } from './panelHost';
import {
  deviceTargets,
  isPanelShortcut,
  linkLabels,
  modelOptionValue,
  modeLine,
  requestMaxLength,
  revokeLabel,
  selectedModel,
} from './panelRules';
import { ResultView } from './ResultView';

export interface AssistantPanelProps {
  navigate: Navigate;
  launcher: RefObject<HTMLButtonElement | null>;
  openAtStart: boolean;
  host?: PanelHost;
}

const MODE_OPTIONS: { value: AssistantMode; label: string }[] = [
  { value: 'local', label: 'محلي فقط' },
  { value: 'fallback', label: 'محلي ثم سحابة' },
  { value: 'cloud', label: 'سحابة' },
];

const EMPTY_HINT = 'جرّب: احسب ٢٥ × ٤، حل ٢س + ٤ = ١٠، افتح PDF، تذكر أن مدينتي الرياض، قيّم قرمو.';

function useController(props: AssistantPanelProps): PanelController {
  const { navigate, host } = props;
  return useMemo(
    () => createPanelController({ host: host ?? pageHost, navigate }),
    [navigate, host],
  );
}

export function AssistantPanel(props: AssistantPanelProps) {
  const controller = useController(props);
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const input = useRef<HTMLInputElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const consentBox = useRef<HTMLDivElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const history = useRef<HTMLDivElement>(null);
  const { launcher } = props;
  // Only the first value counts: it says whether the user asked before the panel loaded.
  const openAtStart = useRef(props.openAtStart);

  // The launcher stops listening in the commit that mounts the panel, so the panel listens
  // from that same commit on: a click or a key in between would otherwise be lost.
  useLayoutEffect(() => {
    controller.attachView({
      focusRequestField: () => requestAnimationFrame(() => input.current?.focus()),
      focusLauncher: () => requestAnimationFrame(() => launcher.current?.focus()),
    });
  }, [controller, launcher]);

  useEffect(() => {
    void controller.start();
    if (openAtStart.current) controller.setOpen(true);
    return () => controller.dispose();
  }, [controller]);

  useLayoutEffect(() => {
    const open = () => controller.setOpen(true);
    window.addEventListener('qurmo-open', open);
    return () => window.removeEventListener('qurmo-open', open);
  }, [controller]);

  useLayoutEffect(() => {
    function onKey(event: KeyboardEvent) {
      const current = controller.getState();
      if (isPanelShortcut(event)) {
        event.preventDefault();
        if (!current.consent) controller.setOpen(!current.open);
        return;
      }
      if (event.key === 'Escape') {
        if (current.consent) {
          event.preventDefault();
          void controller.answerConsent(false, true);
        } else if (current.open) {
          controller.setOpen(false);
        }
        return;
      }
      if (event.key === 'Tab' && (current.open || current.consent)) {
        const container = current.consent ? consentBox.current : panel.current;
        if (container && trapTab(container, event.shiftKey)) event.preventDefault();
      }
    }
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [controller]);

  useEffect(() => {
    if (state.consent) cancelButton.current?.focus();
  }, [state.consent]);

  useEffect(() => {
    const list = history.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [state.history.length]);

  const { data, busy, loaded } = state;
  const inactive = busy || !loaded;
  const model = selectedModel(state.models, data.model);

  function submit(event: FormEvent) {
    event.preventDefault();
    void controller.submit();
  }

  return (
    <>
      {state.open ? (
        <div className="qurmo-backdrop">
          <div
            ref={panel}
            className="qurmo-panel"
            role="dialog"
            aria-modal="true"
            aria-label="قرمو"
            dir="rtl"
          >
            <header className="qurmo-header">
              <div>
                <h2 className="qurmo-title">✦ قرمو على جهازك</h2>
                <p className="qurmo-mode">{modeLine(data.mode, model !== undefined)}</p>
              </div>
              <button
                type="button"
                className="qurmo-close"
                aria-label="إغلاق قرمو"
                disabled={state.consent !== undefined}
                onClick={() => controller.setOpen(false)}
              >
                ✕
              </button>
            </header>

            <p className="qurmo-status" role="status" aria-live="polite">
              {state.status}
            </p>

            <details className="qurmo-section">
              <summary>إعدادات الذكاء والخصوصية</summary>
              <div className="qurmo-settings">
                <label>
                  {'وضع الذكاء '}
                  <select
                    value={data.mode}
                    onChange={(event) =>
                      void controller.chooseMode(event.target.value as AssistantMode)
                    }
                  >
                    {MODE_OPTIONS.map((option) => (
                      <option key={option.value} value={option.value}>
                        {option.label}
                      </option>
                    ))}
                  </select>
                </label>
                <label>
                  {'النموذج '}
                  <select
                    value={model ? modelOptionValue(model) : ''}
                    onChange={(event) => void controller.chooseModel(event.target.value)}
                  >
                    <option value="">اختر نموذجًا</option>
                    {state.models.map((found) => (
                      <option key={modelOptionValue(found)} value={modelOptionValue(found)}>
                        {`${found.name} — ${found.base}`}
                      </option>
                    ))}
                  </select>
                </label>
                <div className="qurmo-row">
                  <button type="button" onClick={() => void controller.rediscover()}>
                    إعادة الاكتشاف
                  </button>
                  <button type="button" onClick={() => void controller.copyInstallCommand()}>
                    نسخ أمر التثبيت
                  </button>
                </div>
                <p className="qurmo-note">
                  نوصي بـ qwen2.5:3b لدعم العربية. لا تنزيل تلقائي. الذاكرة تُمرَّر للنموذج المحلي فقط.
                  السحابة تستقبل السؤال وحده.
                </p>
                <div className="qurmo-row">
                  <button
                    type="button"
                    disabled={inactive}
                    onClick={() => void controller.enableNotifications()}
                  >
                    تفعيل إشعارات النظام
                  </button>
                  <button
                    type="button"
                    disabled={inactive}
                    onClick={() => void controller.exportData()}
                  >
                    تصدير بيانات قرمو
                  </button>
                  <button
                    type="button"
                    disabled={inactive}
                    onClick={() => void controller.clearData()}
                  >
                    مسح بيانات قرمو
                  </button>
                  <button type="button" onClick={() => void controller.revokeAllowed()}>
                    {revokeLabel(data.allowed)}
                  </button>
                </div>
              </div>
            </details>

            <details className="qurmo-section">
              <summary>أدوات الجهاز والروابط</summary>
              <div className="qurmo-actions">
                {deviceTargets.map(({ target, label }) => (
                  <button
                    key={target}
                    type="button"
                    disabled={inactive}
                    onClick={() => void controller.openSystemTarget(target)}
                  >
                    {label}
                  </button>
                ))}
                <button
                  type="button"
                  disabled={inactive}
                  onClick={() => void controller.summariseTextFile()}
                >
                  تلخيص ملف نصي
                </button>
                <button
                  type="button"
                  disabled={inactive}
                  onClick={() => void controller.saveNote()}
                >
                  حفظ النص / الملاحظات باسم
                </button>
                {webLinkKeys.map((key) => (
                  <button
                    key={key}
                    type="button"
                    disabled={inactive}
                    onClick={() => void controller.openLink(key)}
                  >
                    {linkLabels[key]}
                  </button>
                ))}
              </div>
            </details>

            <div ref={history} className="qurmo-history" aria-live="polite">
              {state.history.length === 0 ? (
                <p className="qurmo-empty">{EMPTY_HINT}</p>
              ) : (
                state.history.map((entry, index) => (
                  <article key={index} className="qurmo-entry">
                    <strong className="qurmo-question">{entry.question}</strong>
                    {entry.results.map((result, resultIndex) => (
                      <ResultView
                        key={resultIndex}
                        result={result}
                        openSource={(address) => void controller.openSource(address)}
                      />
                    ))}
                    <div className="qurmo-row">
                      <button
                        type="button"
                        className="qurmo-feedback"
                        aria-label={`إعجاب ${entry.question}`}
                        title="أعجبني الرد"
                        onClick={() => void controller.addFeedback(entry.question, true)}
                      >
                        <ThumbsUp aria-hidden="true" size={18} />
                      </button>
                      <button
                        type="button"
                        className="qurmo-feedback"
                        aria-label={`عدم إعجاب ${entry.question}`}
                        title="لم يفهم قرمو طلبي — احفظ العبارة لتحسينه"
                        onClick={() => void controller.addFeedback(entry.question, false)}
                      >
                        <ThumbsDown aria-hidden="true" size={18} />
                        حفظ العبارة
                      </button>
                    </div>
                  </article>
                ))
              )}
            </div>

            <form className="qurmo-form" onSubmit={submit}>
              <label htmlFor="qurmo-input">طلبك لقرمو</label>
              <div className="qurmo-row">
                <input
                  ref={input}
                  id="qurmo-input"
                  type="text"
                  maxLength={requestMaxLength}
                  placeholder="اسأل أو اطلب…"
                  autoComplete="off"
                  value={state.requestText}
                  disabled={inactive}
                  onChange={(event) => controller.setRequestText(event.target.value)}
                />
                <button
                  type="submit"
                  className="qurmo-send one-line"
                  disabled={inactive || state.requestText.trim() === ''}
                  title={busy ? 'جارٍ التنفيذ…' : undefined}
                >
                  {busy ? 'جارٍ التنفيذ…' : 'إرسال'}
                </button>
              </div>
            </form>
          </div>
        </div>
      ) : null}

      {state.consent ? (
        <div className="qurmo-consent-shade">
          <div
            ref={consentBox}
            className="qurmo-consent"
            role="alertdialog"
            aria-modal="true"
            aria-label="تأكيد الإجراء"
            aria-describedby="qurmo-consent-question"
            dir="rtl"
          >
            <p id="qurmo-consent-question">{state.consent.question}</p>
            {state.consent.detail !== undefined ? (
              // Braces and addresses read left to right, apart from the Arabic around them.
              <pre className="qurmo-consent-detail" dir="ltr" translate="no">
                {state.consent.detail}
              </pre>
            ) : null}
            {state.consent.key !== undefined ? (
              <label className="qurmo-allow">
                <input
                  type="checkbox"
                  checked={state.allowAlways}
                  onChange={(event) => controller.setAllowAlways(event.target.checked)}
                />
                {' اسمح دائمًا لهذه الأداة (يمكن إلغاؤه من الإعدادات)'}
              </label>
            ) : null}
            <div className="qurmo-row">
              <button
                ref={cancelButton}
                type="button"
                onClick={() => void controller.answerConsent(false)}
              >
                إلغاء
              </button>
              <button
                type="button"
                className="qurmo-confirm"
                onClick={() => void controller.answerConsent(true)}
              >
                تأكيد
              </button>
            </div>
          </div>
        </div>
      ) : null}
    </>
  );
}
