import { ToolFrame } from '../tools-common/ToolFrame';

export function PdfStudioApp() {
  return (
    <ToolFrame
      title="استوديو PDF"
      subtitle="ادمج ملفات PDF والصور في ملف واحد، رتّب الصفحات واحذفها ودوّرها، استخرج صفحات محددة، وأضف توقيعك وختمًا نصيًا وأرقام الصفحات."
    />
  );
}
