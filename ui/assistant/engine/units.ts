// Conversion tables. Factors convert to the first unit of each group.

export const UNIT_GROUPS: ReadonlyArray<Readonly<Record<string, number>>> = [
  // length
  { كم: 1, كيلومتر: 1, كيلومترات: 1, ميل: 1.609344 },
  // mass
  { كجم: 1, كغ: 1, كيلو: 1, كيلوجرام: 1, رطل: 0.45359237 },
  // volume
  { لتر: 1, لترات: 1, جالون: 3.785411784, غالون: 3.785411784 },
];

export const CELSIUS_WORDS: readonly string[] = ['م', 'مئوية', 'سيلسيوس'];
export const FAHRENHEIT_WORDS: readonly string[] = ['ف', 'فهرنهايت'];
