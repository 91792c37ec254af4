import { ToolFrame } from '../tools-common/ToolFrame';

export function CvBuilderApp() {
  return (
    <ToolFrame
      title="منشئ السيرة الذاتية"
      subtitle="سيرة ذاتية احترافية بالعربية أو الإنجليزية بثلاثة قوالب وألوان، تُحفظ تلقائيًا على جهازك، واحفظها PDF بجودة الطباعة دون اشتراك ولا علامة مائية."
    />
  );
}
