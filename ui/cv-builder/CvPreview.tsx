// The sheet scaled down to the width of its box: the first A4 page only.
import { useLayoutEffect, useRef, useState } from 'react';
import type { CvRecord } from './cvRecord';
import { CvSheet } from './CvSheet';

// An A4 page in CSS pixels at 96 to the inch.
const PAGE_WIDTH = 794;
const PAGE_HEIGHT = 1123;

export function CvPreview({ record }: { record: CvRecord }) {
  const box = useRef<HTMLElement>(null);
  const [scale, setScale] = useState(0.5);

  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    const measure = () => setScale(element.clientWidth / PAGE_WIDTH);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  return (
    <section
      ref={box}
      className="cv-preview"
      dir="ltr"
      aria-label="معاينة السيرة"
      style={{ height: PAGE_HEIGHT * scale }}
    >
      <div className="cv-preview-page" style={{ transform: `scale(${scale})` }}>
        <CvSheet record={record} />
      </div>
    </section>
  );
}
