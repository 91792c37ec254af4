import type { LucideIcon } from 'lucide-react';
import type { Ref } from 'react';

interface PageButtonProps {
  label: string;
  action: () => void;
  disabled?: boolean;
  icon: LucideIcon;
  buttonRef?: Ref<HTMLButtonElement>;
}

/** A small square icon button of a page tile; its label is its name and its tooltip. */
export function PageButton({
  label,
  action,
  disabled = false,
  icon: Icon,
  buttonRef,
}: PageButtonProps) {
  return (
    <button
      ref={buttonRef}
      type="button"
      className="page-button"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={action}
    >
      <Icon className="page-button-icon" aria-hidden="true" />
    </button>
  );
}
