// The CV builder: the form beside the sheet it makes, printing, backup and import.
import { Eye, Pencil } from 'lucide-react';
import { useState } from 'react';
import { ToolCard } from '../tools-common/ToolCard';
import { ToolFrame } from '../tools-common/ToolFrame';
import { styleRoles } from '../tools-common/styleRoles';
import { CvEntriesCard } from './CvEntriesCard';
import { CvField } from './CvField';
import { CvLookCard } from './CvLookCard';
import { CvPreview } from './CvPreview';
import { CvPrintSheet, PRINT_RULES } from './CvPrintSheet';
import { CvSaveCard } from './CvSaveCard';
import type { CvList, CvTextField } from './cvRecord';
import { useCvRecord, type CvEditing } from './useCvRecord';

type View = 'edit' | 'preview';

function ViewSwitch({ view, setView }: { view: View; setView: (view: View) => void }) {
  const tab = (id: View, label: string, Icon: typeof Eye) => (
    <button
      type="button"
      role="tab"
      aria-selected={view === id}
      className={
        view === id ? `${styleRoles.secondaryButton} cv-chosen` : styleRoles.secondaryButton
      }
      onClick={() => setView(id)}
    >
      <Icon className="cv-icon" aria-hidden="true" /> {label}
    </button>
  );
  return (
    <div className="cv-view-switch" role="tablist" aria-label="عرض">
      {tab('edit', 'تعديل', Pencil)}
      {tab('preview', 'معاينة', Eye)}
    </div>
  );
}

function BasicsCard({ editing }: { editing: CvEditing }) {
  const { record, merge } = editing;
  const field = (
    key: CvTextField,
    label: string,
    options: { ltr?: boolean; multiline?: boolean } = {},
  ) => (
    <CvField
      label={label}
      value={record[key]}
      onChange={(text) => merge({ [key]: text })}
      {...options}
    />
  );
  return (
    <ToolCard heading="البيانات الأساسية">
      {field('name', 'الاسم الكامل')}
      {field('headline', 'المسمى أو التخصص')}
      <div className="cv-two-columns">
        {field('phone', 'الجوال', { ltr: true })}
        {field('city', 'المدينة')}
      </div>
      {field('email', 'البريد', { ltr: true })}
      {field('link', 'رابط (لينكدإن أو معرض أعمال)', { ltr: true })}
      {field('summary', 'نبذة مختصرة', { multiline: true })}
    </ToolCard>
  );
}

function EntriesCard({
  editing,
  list,
  heading,
  titleLabel,
  orgLabel,
}: {
  editing: CvEditing;
  list: CvList;
  heading: string;
  titleLabel: string;
  orgLabel: string;
}) {
  return (
    <CvEntriesCard
      heading={heading}
      entries={editing.record[list]}
      titleLabel={titleLabel}
      orgLabel={orgLabel}
      onChange={(index, fields) => editing.changeEntry(list, index, fields)}
      onAdd={() => editing.addEntry(list)}
      onRemove={(index) => editing.removeEntry(list, index)}
    />
  );
}

function SkillsCard({ editing }: { editing: CvEditing }) {
  const { record, merge } = editing;
  return (
    <ToolCard heading="المهارات واللغات">
      <CvField
        label="المهارات (افصل بفاصلة)"
        value={record.skills}
        onChange={(skills) => merge({ skills })}
        multiline
      />
      <CvField
        label="اللغات"
        value={record.languages}
        onChange={(languages) => merge({ languages })}
      />
      <CvField
        label="الشهادات والدورات (سطر لكل شهادة)"
        value={record.certificates}
        onChange={(certificates) => merge({ certificates })}
        multiline
      />
    </ToolCard>
  );
}

export function CvBuilderApp() {
  const [message, setMessage] = useState('');
  const [view, setView] = useState<View>('edit');
  const editing = useCvRecord(setMessage);
  const { record } = editing;

  return (
    <ToolFrame
      title="منشئ السيرة الذاتية"
      subtitle="سيرة ذاتية احترافية بالعربية أو الإنجليزية بثلاثة قوالب وألوان، تُحفظ تلقائيًا على جهازك، واحفظها PDF بجودة الطباعة دون اشتراك ولا علامة مائية."
    >
      <style>{PRINT_RULES}</style>
      <ViewSwitch view={view} setView={setView} />
      <div className={`cv-work cv-work-${view}`}>
        <div className="cv-editor">
          <CvLookCard record={record} merge={editing.merge} replace={editing.replace} />
          <BasicsCard editing={editing} />
          <EntriesCard
            editing={editing}
            list="experience"
            heading="الخبرات"
            titleLabel="المسمى الوظيفي"
            orgLabel="الجهة"
          />
          <EntriesCard
            editing={editing}
            list="education"
            heading="التعليم"
            titleLabel="الدرجة أو التخصص"
            orgLabel="الجامعة أو المدرسة"
          />
          <SkillsCard editing={editing} />
        </div>
        <div className="cv-preview-box">
          <CvPreview record={record} />
        </div>
      </div>
      <CvSaveCard
        record={record}
        replace={editing.replace}
        message={message}
        setMessage={setMessage}
      />
      <CvPrintSheet record={record} />
    </ToolFrame>
  );
}
