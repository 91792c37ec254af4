import type { StepResult } from '../runtime/runtime';

function isAnswer(
  result: StepResult,
): result is { text: string; label?: string; sources?: string[] } {
  return (
    typeof result === 'object' && result !== null && !Array.isArray(result) && 'text' in result
  );
}

/** One step result: an answer as text, label and source buttons; anything else as is. */
export function ResultView({
  result,
  openSource,
}: {
  result: StepResult;
  openSource: (address: string) => void;
}) {
  if (isAnswer(result)) {
    const sources = 'sources' in result && Array.isArray(result.sources) ? result.sources : [];
    const label = 'label' in result && typeof result.label === 'string' ? result.label : undefined;
    return (
      <div className="qurmo-result">
        <p>{String(result.text)}</p>
        {label ? <small>{label}</small> : null}
        {sources.map((address) => (
          <button
            key={address}
            type="button"
            className="qurmo-source"
            onClick={() => openSource(address)}
          >
            {address}
          </button>
        ))}
      </div>
    );
  }
  return (
    <pre className="qurmo-result">
      {typeof result === 'string' ? result : JSON.stringify(result, null, 2)}
    </pre>
  );
}
