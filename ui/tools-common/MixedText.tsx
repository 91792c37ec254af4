import { isolatedParts } from './isolate';

/** A composed text whose isolated parts (see `isolate`) keep their own direction. */
export function MixedText({ text }: { text: string }) {
  return (
    <>
      {isolatedParts(text).map((part, index) =>
        index % 2 === 1 ? <bdi key={index}>{part}</bdi> : part,
      )}
    </>
  );
}
