// The two tools offered on the home screen, in display order.
export type ToolId = 'pdf' | 'cv';

export interface HomeTool {
  id: ToolId;
  name: string;
  description: string;
}

export const HOME_TOOLS: readonly HomeTool[] = [
  {
    id: 'pdf',
    name: 'استوديو PDF',
    description:
      'ادمج ملفات PDF والصور، رتّب الصفحات ودوّرها واحذفها، استخرج صفحات، وأضف توقيعك وختمًا وأرقام صفحات.',
  },
  {
    id: 'cv',
    name: 'منشئ السيرة الذاتية',
    description:
      'سيرة احترافية بالعربية أو الإنجليزية بثلاثة قوالب، تُحفظ تلقائيًا على جهازك وتُصدَّر PDF بجودة الطباعة.',
  },
];
