// Keeps Tab and Shift+Tab inside one container: the open panel, or the
// consent dialog while a question waits.
import { nextFocusIndex } from './panelRules';

const FOCUSABLE = [
  'button:not([disabled])',
  'input:not([disabled])',
  'select',
  'textarea',
  'a[href]',
  'summary',
].join(',');

function isShown(element: HTMLElement): boolean {
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
}

export function focusableIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(isShown);
}

/** Moves focus for one Tab press; true when it did. */
export function trapTab(container: HTMLElement, backwards: boolean): boolean {
  const elements = focusableIn(container);
  const active = document.activeElement;
  const current = elements.findIndex((element) => element === active);
  const next = elements[nextFocusIndex(elements.length, current, backwards)];
  if (!next) return false;
  next.focus();
  return true;
}
