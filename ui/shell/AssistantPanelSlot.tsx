import type { Navigate } from './navigation';

// Where the assistant panel mounts, above every screen, so it lives across moves.
export function AssistantPanelSlot(_props: { navigate: Navigate }) {
  return null;
}
