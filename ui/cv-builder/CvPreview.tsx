// The sheet scaled to its box, up to its real size (an A4 page at 1:1), or at real size with
// the box scrolling: the first A4 page only.
import { useLayoutEffect, useRef, useState } from 'react';
import { styleRoles } from '../tools-common/styleRoles';
import type { CvRecord } from './cvRecord';
import { CvSheet } from './CvSheet';

// An A4 page in CSS pixels at 96 to the inch.
const PAGE_WIDTH = 794;
const PAGE_HEIGHT = 1123;

type Zoom = 'fit' | 'actual';

const ZOOMS: readonly { id: Zoom; label: string }[] = [
  { id: 'fit', label: 'بعرض المعاينة' },
  { id: 'actual', label: 'الحجم الفعلي' },
];

export function CvPreview({ record }: { record: CvRecord }) {
  const frame = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(PAGE_WIDTH / 2);
  const [zoom, setZoom] = useState<Zoom>('fit');

  useLayoutEffect(() => {
    const element = frame.current;
    if (!element) return;
    const measure = () => setWidth(element.clientWidth);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const scale = zoom === 'actual' ? 1 : Math.min(1, width / PAGE_WIDTH);
  return (
    <>
      <div className="cv-zoom" role="group" aria-label="حجم المعاينة">
        {ZOOMS.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            className={`${styleRoles.secondaryButton}${zoom === id ? ' cv-chosen' : ''}`}
            aria-pressed={zoom === id}
            onClick={() => setZoom(id)}
          >
            {label}
          </button>
        ))}
      </div>
      <div ref={frame} className="cv-preview-frame" tabIndex={0}>
        <section
          className="cv-preview"
          dir="ltr"
          aria-label="معاينة السيرة"
          style={{ width: PAGE_WIDTH * scale, height: PAGE_HEIGHT * scale }}
        >
          <div className="cv-preview-page" style={{ transform: `scale(${scale})` }}>
            <CvSheet record={record} />
          </div>
        </section>
      </div>
    </>
  );
}
