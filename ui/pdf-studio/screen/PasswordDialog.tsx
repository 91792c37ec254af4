// Asks for the password of a protected PDF inside the page: the file's name, the password,
// open or skip. Keyboard first: the field takes the focus, Enter opens, Escape skips, and Tab
// stays inside the dialog. The typed password lives only in this field and the intake's memory.
import { LockKeyhole } from 'lucide-react';
import { useEffect, useId, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';
import { styleRoles } from '../../tools-common/styleRoles';
import {
  OPEN_LABEL,
  PASSWORD_DIALOG_TITLE,
  PASSWORD_LABEL,
  SKIP_LABEL,
  WRONG_PASSWORD_MESSAGE,
} from '../intake/passwordRules';
import type { PasswordRequest } from './usePasswordPrompt';
import './passwordDialog.css';

interface PasswordDialogProps {
  request: PasswordRequest;
  onAnswer(password: string | null): void;
}

export function PasswordDialog({ request, onAnswer }: PasswordDialogProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const [password, setPassword] = useState('');
  const ids = useId();

  useEffect(() => {
    const element = dialog.current;
    if (!element) return;
    // Whatever had the focus gets it back when the question is answered.
    const before = document.activeElement as HTMLElement | null;
    if (!element.open) element.showModal();
    field.current?.focus();
    return () => {
      if (element.open) element.close();
      if (before?.isConnected) before.focus();
    };
  }, []);

  // Each new question (the next file, or the same one after a wrong password) starts empty.
  useEffect(() => {
    setPassword('');
    field.current?.focus();
  }, [request]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (password === '') {
      field.current?.focus();
      return;
    }
    onAnswer(password);
  };

  const keepTabInside = (event: KeyboardEvent<HTMLDialogElement>) => {
    if (event.key !== 'Tab' || !dialog.current) return;
    const stops = [
      ...dialog.current.querySelectorAll<HTMLElement>('input, button:not([disabled])'),
    ];
    const first = stops[0];
    const last = stops[stops.length - 1];
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <dialog
      ref={dialog}
      className="password-dialog"
      dir="rtl"
      aria-labelledby={`${ids}-title`}
      aria-describedby={`${ids}-name`}
      onKeyDown={keepTabInside}
      onCancel={(event) => {
        // Escape skips the file; the dialog closes when the question goes.
        event.preventDefault();
        onAnswer(null);
      }}
    >
      <form className="password-form" onSubmit={submit}>
        <h2 id={`${ids}-title`} className="password-title">
          <LockKeyhole className="studio-icon" aria-hidden="true" />
          {PASSWORD_DIALOG_TITLE}
        </h2>
        <p id={`${ids}-name`} className="password-file" dir="auto">
          {request.name}
        </p>
        <label className="password-label" htmlFor={`${ids}-field`}>
          {PASSWORD_LABEL}
        </label>
        <input
          ref={field}
          id={`${ids}-field`}
          className={styleRoles.textField}
          type="password"
          dir="auto"
          autoComplete="off"
          spellCheck={false}
          value={password}
          aria-invalid={request.wrong}
          aria-describedby={request.wrong ? `${ids}-wrong` : undefined}
          onChange={(event) => setPassword(event.target.value)}
        />
        {request.wrong ? (
          <p id={`${ids}-wrong`} className="studio-error" role="alert">
            {WRONG_PASSWORD_MESSAGE}
          </p>
        ) : null}
        <div className="password-actions">
          <button type="submit" className={styleRoles.primaryButton}>
            {OPEN_LABEL}
          </button>
          <button
            type="button"
            className={styleRoles.secondaryButton}
            onClick={() => onAnswer(null)}
          >
            {SKIP_LABEL}
          </button>
        </div>
      </form>
    </dialog>
  );
}
