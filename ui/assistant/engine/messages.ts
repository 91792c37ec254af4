// The sentences the assistant shows when the engine cannot answer.

export const OUT_OF_RANGE = 'النتيجة خارج النطاق';
export const UNSUPPORTED_EXPRESSION = 'تعبير غير مدعوم';
export const UNCLOSED_BRACKET = 'أقواس غير مكتملة';
export const NUMBER_EXPECTED = 'رقم متوقع';
export const INVALID_EXPRESSION = 'تعبير غير صالح أو قسمة على صفر';
export const INVALID_EQUATION = 'معادلة غير صالحة';
export const UNSUPPORTED_DEGREE = 'المعادلة المحلية تدعم الدرجة الثانية فقط';
export const REQUEST_TOO_LONG = 'الطلب طويل جدًا';
export const INVALID_DATE_OR_CONVERSION = 'تاريخ أو تحويل غير صالح';
export const INVALID_DATE = 'تاريخ غير صالح';
export const INVALID_HIJRI_DATE = 'تاريخ هجري غير صالح أو خارج النطاق';
export const UNSUPPORTED_CONVERSION = 'تحويل غير مدعوم';
