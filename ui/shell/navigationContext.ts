// Lets any screen below the root go back home without prop threading.
import { createContext, useContext } from 'react';

export interface ShellNavigation {
  goHome: () => void;
}

// Outside the root, going home does nothing.
const NavigationContext = createContext<ShellNavigation>({ goHome: () => undefined });

export const NavigationProvider = NavigationContext.Provider;

export function useGoHome(): () => void {
  return useContext(NavigationContext).goHome;
}
