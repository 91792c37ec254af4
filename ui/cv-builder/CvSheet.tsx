// The CV as one A4 sheet, in the record's template. The view's text engine does the shaping
// and the ordering of mixed Arabic and Latin text.
import type { CSSProperties } from 'react';
import type { CvEntry, CvRecord } from './cvRecord';
import {
  bulletLines,
  contactItems,
  cvLabels,
  keptEntries,
  namePlaceholder,
  splitList,
  type CvLabels,
} from './cvSheetData';

function SectionHeading({ label }: { label: string }) {
  return <h3 className="cv-heading">{label}</h3>;
}

function BulletList({ lines }: { lines: string[] }) {
  return (
    <ul className="cv-list">
      {lines.map((line, index) => (
        <li key={index} dir="auto">
          {line}
        </li>
      ))}
    </ul>
  );
}

function Entry({ entry }: { entry: CvEntry }) {
  const details = bulletLines(entry.details);
  return (
    <div className="cv-entry">
      <div className="cv-entry-row">
        <h4 className="cv-entry-title" dir="auto">
          {entry.title}
        </h4>
        <span className="cv-entry-period" dir="auto">
          {entry.period}
        </span>
      </div>
      {entry.org !== '' && (
        <p className="cv-entry-org" dir="auto">
          {entry.org}
        </p>
      )}
      {details.length > 0 && <BulletList lines={details} />}
    </div>
  );
}

function NameBlock({ record }: { record: CvRecord }) {
  return (
    <div className="cv-name-block">
      <h2 className="cv-name" dir="auto">
        {record.name === '' ? namePlaceholder(record.lang) : record.name}
      </h2>
      {record.headline !== '' && (
        <p className="cv-headline" dir="auto">
          {record.headline}
        </p>
      )}
    </div>
  );
}

function ContactBlock({ record, form }: { record: CvRecord; form: 'column' | 'row' }) {
  const items = contactItems(record);
  if (items.length === 0) return null;
  return (
    <ul className={`cv-contact cv-contact-${form}`}>
      {items.map((item, index) => (
        <li key={index} dir="auto">
          {item}
        </li>
      ))}
    </ul>
  );
}

function EntriesSection({ label, entries }: { label: string; entries: CvEntry[] }) {
  const shown = keptEntries(entries);
  if (shown.length === 0) return null;
  return (
    <section>
      <SectionHeading label={label} />
      {shown.map((entry, index) => (
        <Entry key={index} entry={entry} />
      ))}
    </section>
  );
}

function MainSections({ record, labels }: { record: CvRecord; labels: CvLabels }) {
  return (
    <>
      {record.summary.trim() !== '' && (
        <section>
          <SectionHeading label={labels.summary} />
          <p className="cv-summary" dir="auto">
            {record.summary}
          </p>
        </section>
      )}
      <EntriesSection label={labels.experience} entries={record.experience} />
      <EntriesSection label={labels.education} entries={record.education} />
    </>
  );
}

function SideSections({
  record,
  labels,
  light,
}: {
  record: CvRecord;
  labels: CvLabels;
  light: boolean;
}) {
  const skills = splitList(record.skills);
  const languages = splitList(record.languages);
  const certificates = bulletLines(record.certificates);
  return (
    <>
      {skills.length > 0 && (
        <section>
          <SectionHeading label={labels.skills} />
          <ul className={light ? 'cv-chips cv-chips-light' : 'cv-chips'}>
            {skills.map((skill, index) => (
              <li key={index} dir="auto">
                {skill}
              </li>
            ))}
          </ul>
        </section>
      )}
      {languages.length > 0 && (
        <section>
          <SectionHeading label={labels.languages} />
          <BulletList lines={languages} />
        </section>
      )}
      {certificates.length > 0 && (
        <section>
          <SectionHeading label={labels.certificates} />
          <BulletList lines={certificates} />
        </section>
      )}
    </>
  );
}

function ModernLayout({ record, labels }: { record: CvRecord; labels: CvLabels }) {
  return (
    <div className="cv-modern">
      <div className="cv-modern-side">
        <SectionHeading label={labels.contact} />
        <ContactBlock record={record} form="column" />
        <SideSections record={record} labels={labels} light />
      </div>
      <div className="cv-modern-main">
        <NameBlock record={record} />
        <MainSections record={record} labels={labels} />
      </div>
    </div>
  );
}

function CompactLayout({ record, labels }: { record: CvRecord; labels: CvLabels }) {
  return (
    <div className="cv-compact">
      <header className="cv-compact-header">
        <NameBlock record={record} />
        <ContactBlock record={record} form="column" />
      </header>
      <div className="cv-compact-columns">
        <div className="cv-compact-main">
          <MainSections record={record} labels={labels} />
        </div>
        <div className="cv-compact-side">
          <SideSections record={record} labels={labels} light={false} />
        </div>
      </div>
    </div>
  );
}

function ClassicLayout({ record, labels }: { record: CvRecord; labels: CvLabels }) {
  return (
    <div className="cv-classic">
      <header className="cv-classic-header">
        <NameBlock record={record} />
        <ContactBlock record={record} form="row" />
      </header>
      <MainSections record={record} labels={labels} />
      <SideSections record={record} labels={labels} light={false} />
    </div>
  );
}

/** The accent and its see-through shades, as the sheet's own custom properties. */
function accentStyle(accent: string): CSSProperties {
  return {
    '--cv-accent': accent,
    '--cv-accent-22': `${accent}22`,
    '--cv-accent-14': `${accent}14`,
    '--cv-accent-10': `${accent}10`,
  } as CSSProperties;
}

export function CvSheet({ record }: { record: CvRecord }) {
  const labels = cvLabels(record.lang);
  const Layout =
    record.template === 'modern'
      ? ModernLayout
      : record.template === 'compact'
        ? CompactLayout
        : ClassicLayout;
  return (
    <article
      className={`cv-sheet cv-sheet-${record.template === 'modern' || record.template === 'compact' ? record.template : 'classic'}`}
      dir={record.lang === 'en' ? 'ltr' : 'rtl'}
      lang={record.lang}
      style={accentStyle(record.accent)}
    >
      <Layout record={record} labels={labels} />
    </article>
  );
}
