// Opening a password-protected PDF: the dialog's texts, and the signal that a file needs one.

export const PASSWORD_DIALOG_TITLE = 'الملف محمي بكلمة مرور';
export const PASSWORD_LABEL = 'كلمة المرور';
export const OPEN_LABEL = 'افتح';
export const SKIP_LABEL = 'تخطَّ';
export const WRONG_PASSWORD_MESSAGE = 'كلمة المرور غير صحيحة';
export const UNPROTECTED_OUTPUT_NOTICE = 'الملف الناتج غير محمي بكلمة مرور';

/** Thrown by the reader when a PDF cannot be opened without a password, or with the one given. */
export class PasswordNeeded extends Error {
  constructor(readonly wrong: boolean) {
    super(wrong ? 'incorrect password' : 'password needed');
    this.name = 'PasswordNeeded';
  }
}

/** Asks for the password of the file `name`; null when the user skips the file. */
export type AskPassword = (name: string, wrong: boolean) => Promise<string | null>;
