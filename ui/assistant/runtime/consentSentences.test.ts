import { describe, expect, it } from 'vitest';
import { validateToolCall } from '../tools/registry';
import { consentSentence, linkSentence, reminderMoment } from './consentSentences';
import { shownMessage } from './networkFailures';

describe('consent sentences', () => {
  it.each<[unknown, string]>([
    [{ tool: 'set_theme', args: { theme: 'light' } }, 'تغيير المظهر إلى فاتح'],
    [{ tool: 'set_language', args: { language: 'ar' } }, 'تغيير اللغة إلى العربية'],
    [{ tool: 'set_font_size', args: { size: 'largest' } }, 'تغيير حجم الخط إلى الأكبر'],
    [{ tool: 'forget', args: { text: 'جدة' } }, 'نسيان كل ما في الذاكرة ويحتوي: "جدة"'],
    [{ tool: 'set_setting', args: { key: 'theme', value: 'dark' } }, 'تغيير إعداد محلي'],
    [
      { tool: 'add_reminder', args: { text: 'اشرب الماء' } },
      'إضافة تذكير: "اشرب الماء" — دون موعد للتنبيه',
    ],
  ])('%j reads %j', (call, sentence) => {
    expect(consentSentence(validateToolCall(call))).toBe(sentence);
  });

  it('every tool that asks has its own sentence, in Arabic only', () => {
    // The tools of the `change` class, which the runtime confirms each time.
    const asking = [
      'set_theme',
      'set_language',
      'set_font_size',
      'reminder',
      'add_reminder',
      'remember',
      'forget',
      'clear_memory',
      'set_setting',
    ];
    for (const tool of asking) {
      const args = tool === 'set_setting' ? { key: 'theme', value: 'dark' } : {};
      const sentence = consentSentence({ tool, args } as never);
      expect(sentence, tool).not.toBe('تنفيذ إجراء يغيّر بياناتك المحلية');
      expect(sentence.replace(/"[^"]*"/g, ''), tool).not.toMatch(/[A-Za-z]/);
    }
  });

  it('a link names its site; the whole address is the detail', () => {
    expect(linkSentence('https://nirva.example/books?x=1')).toBe(
      'فتح الرابط في المتصفح: nirva.example',
    );
  });

  it.each<[string, string, string | undefined, string]>([
    ['2026-03-10T11:04:00', '2026-03-10T11:05:00', 'بعد دقيقة', 'بعد دقيقة، الساعة 11:05'],
    ['2026-03-10T23:30:00', '2026-03-11T01:30:00', 'بعد ساعتين', 'بعد ساعتين، غدًا، الساعة 01:30'],
    ['2026-03-10T09:00:00', '2026-03-11T17:00:00', 'بكرة 5 العصر', 'غدًا، الساعة 17:00'],
    ['2026-03-10T09:00:00', '2026-03-13T09:00:00', undefined, 'الجمعة، 13 مارس، الساعة 09:00'],
  ])('from %s, a reminder due %s reads %j', (now, due, phrase, moment) => {
    expect(reminderMoment(new Date(due), new Date(now), phrase)).toBe(moment);
  });
});

describe('shownMessage', () => {
  it('keeps an Arabic sentence and replaces an English platform error', () => {
    expect(shownMessage(new Error('أُلغي الإجراء'))).toBe('أُلغي الإجراء');
    const quiet = console.warn;
    console.warn = () => undefined;
    try {
      expect(shownMessage(new TypeError('Load failed'))).toBe('تعذر إكمال الطلب');
      expect(shownMessage(new Error('File exists'), 'بديل')).toBe('بديل');
    } finally {
      console.warn = quiet;
    }
  });
});
