// What the home screen must paint in its packed web fonts, in both the page and the desktop
// window: each role's family at each weight it uses, for Arabic, Latin and digits.
export const FONT_SAMPLES = {
  arabic: 'نيرفا للكمبيوتر',
  latin: 'PDF Studio',
  digits: '0123456789',
} as const;

/** Role, CSS family, its generic fallback, and the weights the home uses. */
export const FIRST_SCREEN_FACES: readonly (readonly [string, string, string, readonly number[]])[] =
  [
    ['body', '"IBM Plex Sans Arabic"', 'sans-serif', [400, 600]],
    ['display', 'Amiri', 'serif', [400]],
  ];

/** What the check must find: every role, weight and script above. */
export const PAINTED_IN_PACKED_FACES = [
  'body 400 arabic',
  'body 400 latin',
  'body 400 digits',
  'body 600 arabic',
  'body 600 latin',
  'body 600 digits',
  'display 400 arabic',
  'display 400 latin',
  'display 400 digits',
];
