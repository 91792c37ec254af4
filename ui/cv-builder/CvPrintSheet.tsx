// The full-size sheet that printing uses: the last child of the body, outside the app's root,
// so that the print rules can hide everything else.
import { useLayoutEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import type { CvRecord } from './cvRecord';
import { CvSheet } from './CvSheet';

export const PRINT_CONTAINER_ID = 'nirva-cv-print';

export function CvPrintSheet({ record }: { record: CvRecord }) {
  const [container, setContainer] = useState<HTMLElement | null>(null);

  useLayoutEffect(() => {
    const element = document.createElement('div');
    element.id = PRINT_CONTAINER_ID;
    document.body.append(element);
    setContainer(element);
    return () => element.remove();
  }, []);

  return container ? createPortal(<CvSheet record={record} />, container) : null;
}

/** Page size and what is left on the page in print; only while the builder is shown. */
export const PRINT_RULES = `
@page { size: A4; margin: 0; }
@media print {
  html, body { background: #fff !important; }
  body > :not(#${PRINT_CONTAINER_ID}) { display: none !important; }
  #${PRINT_CONTAINER_ID} { display: block !important; }
  /* A sheet of exactly 297mm rounds past WebKit's printed page and adds an empty one. */
  #${PRINT_CONTAINER_ID} .cv-sheet { box-shadow: none; margin: 0; min-height: calc(297mm - 1px); }
}
@media screen {
  #${PRINT_CONTAINER_ID} { display: none; }
}
`;
