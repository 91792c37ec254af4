// The list of the studio's keys, opened from the "?" button.
import { StudioDialog } from './StudioDialog';

const SHORTCUTS: readonly [string, string][] = [
  ['الأسهم', 'التنقل بين الصفحات (اليسار للتالية)'],
  ['Home / End', 'الصفحة الأولى / الأخيرة'],
  ['Page Up / Page Down', 'شاشة إلى الأعلى / إلى الأسفل'],
  ['مسافة', 'تحديد الصفحة أو إلغاء تحديدها'],
  ['Shift + نقرة أو Shift + الأسهم', 'تحديد مجموعة متصلة'],
  ['Ctrl + A', 'تحديد كل الصفحات'],
  ['Escape', 'إلغاء التحديد أو السحب'],
  ['Ctrl + Shift + الأسهم', 'نقل الصفحات المحددة'],
  ['Delete', 'حذف الصفحات المحددة'],
  ['Ctrl + ] / Ctrl + [', 'تدوير لليمين / لليسار'],
  ['Ctrl + X / Ctrl + C', 'قص / نسخ المحددة'],
  ['Ctrl + V / Ctrl + Shift + V', 'لصق بعد الصفحة / قبلها'],
  ['Ctrl + D', 'تكرار المحددة'],
  ['Ctrl + Z', 'تراجع'],
  ['Ctrl + Shift + Z / Ctrl + Y', 'إعادة'],
  ['Ctrl + + / Ctrl + -', 'تكبير المصغّرات / تصغيرها'],
  ['Enter أو نقرتان', 'عرض الصفحة مكبّرة'],
];

export function ShortcutsDialog({ onClose }: { onClose(): void }) {
  return (
    <StudioDialog title="اختصارات لوحة المفاتيح" onClose={onClose}>
      <dl className="studio-shortcuts">
        {SHORTCUTS.map(([keys, what]) => (
          <div key={keys} className="studio-shortcut">
            <dt>
              <kbd dir="ltr">{keys}</kbd>
            </dt>
            <dd>{what}</dd>
          </div>
        ))}
      </dl>
    </StudioDialog>
  );
}
