// One password question at a time: intakes that run side by side wait their turn.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AskPassword } from '../intake/passwordRules';

export interface PasswordRequest {
  name: string;
  wrong: boolean;
}

export interface PasswordPrompt {
  request: PasswordRequest | null;
  ask: AskPassword;
  /** The password typed, or null to skip the file. */
  answer(password: string | null): void;
}

export function usePasswordPrompt(): PasswordPrompt {
  const [request, setRequest] = useState<PasswordRequest | null>(null);
  const pending = useRef<((password: string | null) => void) | null>(null);
  const queue = useRef<Promise<unknown>>(Promise.resolve());

  // A question still open when the studio closes is answered as skipped.
  useEffect(() => () => pending.current?.(null), []);

  const ask = useCallback<AskPassword>((name, wrong) => {
    const turn = queue.current.then(
      () =>
        new Promise<string | null>((resolve) => {
          pending.current = resolve;
          setRequest({ name, wrong });
        }),
    );
    queue.current = turn;
    return turn;
  }, []);

  const answer = useCallback((password: string | null) => {
    const resolve = pending.current;
    pending.current = null;
    setRequest(null);
    resolve?.(password);
  }, []);

  return { request, ask, answer };
}
