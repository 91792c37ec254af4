// Lets any screen below the root go back home without prop threading.
import { createContext, useContext } from 'react';
import type { ToolId } from '../config/homeTools';

export type Route = 'home' | ToolId;
export type Navigate = (route: Route, action?: string) => void;

export interface ShellNavigation {
  goHome: () => void;
}

// Outside the root, going home does nothing.
const NavigationContext = createContext<ShellNavigation>({ goHome: () => undefined });

export const NavigationProvider = NavigationContext.Provider;

export function useGoHome(): () => void {
  return useContext(NavigationContext).goHome;
}
