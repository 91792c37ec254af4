/** Ctrl+K, in either case: asks for the assistant from any screen. */
export function isAssistantShortcut(event: KeyboardEvent): boolean {
  return event.ctrlKey && (event.key === 'k' || event.key === 'K');
}
