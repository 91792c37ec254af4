import { useLayoutEffect, useMemo, useState } from 'react';
import { AssistantPanelSlot } from './AssistantPanelSlot';
import { reportFirstPaint } from './firstPaint';
import { HomeScreen } from './HomeScreen';
import { createNavigate, type Route } from './navigation';
import { NavigationProvider, type ShellNavigation } from '../tools-common/navigationContext';
import { ToolScreen } from './ToolScreen';
import { showRouteInWindow } from './windowRoute';

export function App({ startRoute }: { startRoute: Route }) {
  const [route, setRoute] = useState<Route>(startRoute);
  const navigate = useMemo(() => createNavigate(setRoute, () => window.sessionStorage), []);
  const shellNavigation = useMemo<ShellNavigation>(() => ({ goHome: () => setRoute('home') }), []);

  useLayoutEffect(() => showRouteInWindow(route), [route]);
  // From the commit: a passive effect may run only after the screen has painted, and the
  // report would then trail the paint by a frame.
  useLayoutEffect(reportFirstPaint, []);

  return (
    <NavigationProvider value={shellNavigation}>
      <main className="app-root" dir="rtl">
        <AssistantPanelSlot navigate={navigate} />
        {route === 'home' ? <HomeScreen navigate={navigate} /> : <ToolScreen tool={route} />}
      </main>
    </NavigationProvider>
  );
}
