// What the user reads when a request fails on the way: one Arabic sentence per kind of
// failure and per party asked. The platform's own error (English, technical) goes to the
// console and stays on the sentence's error as its cause.

export type NetworkPeer = 'local' | 'cloud' | 'weather' | 'news' | 'service';

const peerNames: Readonly<Record<NetworkPeer, string>> = {
  local: 'الخادم المحلي',
  cloud: 'الخدمة السحابية',
  weather: 'خدمة الطقس',
  news: 'خدمة الأخبار',
  service: 'الخدمة',
};

export type FailureKind = 'unreachable' | 'timeout' | 'redirect' | 'notJson' | 'tooLarge';

export function failureSentence(kind: FailureKind, peer: NetworkPeer): string {
  const name = peerNames[peer];
  switch (kind) {
    case 'unreachable':
      return `تعذر الاتصال ب${name}`;
    case 'timeout':
      return `انتهت مهلة الاتصال ب${name}`;
    case 'redirect':
      return `حوّل ${name} الطلب إلى عنوان آخر فلم يُتبع`;
    case 'notJson':
      return `رد ${name} غير مفهوم`;
    case 'tooLarge':
      return `رد ${name} أكبر من الحد المسموح`;
  }
}

/** A redirect reply, which no request of the assistant follows. */
export class RedirectRefused extends TypeError {
  override name = 'RedirectRefused';
}

/** A reply beyond the size the host reads. */
export class ReplyTooLarge extends TypeError {
  override name = 'ReplyTooLarge';
}

function kindOf(error: unknown): FailureKind {
  if (error instanceof RedirectRefused) return 'redirect';
  if (error instanceof ReplyTooLarge) return 'tooLarge';
  if (error instanceof SyntaxError) return 'notJson';
  const name = error instanceof Error || error instanceof DOMException ? error.name : '';
  if (name === 'TimeoutError' || name === 'AbortError') return 'timeout';
  return 'unreachable';
}

/** The Arabic error for a failed request; the platform's error is logged, not shown. */
export function networkFailure(error: unknown, peer: NetworkPeer, address: string): Error {
  console.warn(`request to ${address} failed:`, error);
  return new Error(failureSentence(kindOf(error), peer), { cause: error });
}

const arabicLetter = /[\u0621-\u064A]/;
export const unexpectedFailure = 'تعذر إكمال الطلب';

/**
 * The text a failure shows to the user. An error of the program carries an Arabic sentence;
 * one that has none (a platform or library error in English) is logged and replaced.
 */
export function shownMessage(error: unknown, fallback: string = unexpectedFailure): string {
  const message = error instanceof Error ? error.message : String(error);
  if (arabicLetter.test(message)) return message;
  console.warn('failure without a sentence for the user:', error);
  return fallback;
}
