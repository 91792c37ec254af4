// Reference places and news topics read by the settings rules.

export interface CityRow {
  readonly id: string;
  readonly ar: string;
  readonly en: string;
  readonly lat: number;
  readonly lon: number;
  readonly tz: string;
  readonly countryAr: string;
  readonly countryEn: string;
}

type CityTuple = readonly [string, string, string, number, number, string, string, string];

const cityTuples: readonly CityTuple[] = [
  ['riyadh', 'الرياض', 'Riyadh', 24.7136, 46.6753, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['jeddah', 'جدة', 'Jeddah', 21.5433, 39.1728, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['makkah', 'مكة المكرمة', 'Makkah', 21.3891, 39.8579, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  [
    'madinah',
    'المدينة المنورة',
    'Madinah',
    24.5247,
    39.5692,
    'Asia/Riyadh',
    'السعودية',
    'Saudi Arabia',
  ],
  ['dammam', 'الدمام', 'Dammam', 26.4207, 50.0888, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['khobar', 'الخبر', 'Khobar', 26.2172, 50.1971, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['taif', 'الطائف', 'Taif', 21.2703, 40.4158, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['abha', 'أبها', 'Abha', 18.2164, 42.5053, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['tabuk', 'تبوك', 'Tabuk', 28.3838, 36.555, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['buraidah', 'بريدة', 'Buraidah', 26.326, 43.975, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['hail', 'حائل', 'Hail', 27.5114, 41.69, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['jazan', 'جازان', 'Jazan', 16.8892, 42.5511, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['najran', 'نجران', 'Najran', 17.4924, 44.1277, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['yanbu', 'ينبع', 'Yanbu', 24.0896, 38.0618, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['jubail', 'الجبيل', 'Jubail', 27.0046, 49.6225, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['hofuf', 'الهفوف', 'Hofuf', 25.3646, 49.5856, 'Asia/Riyadh', 'السعودية', 'Saudi Arabia'],
  ['dubai', 'دبي', 'Dubai', 25.2048, 55.2708, 'Asia/Dubai', 'الإمارات', 'UAE'],
  ['kuwait', 'الكويت', 'Kuwait', 29.3759, 47.9774, 'Asia/Kuwait', 'الكويت', 'Kuwait'],
  ['doha', 'الدوحة', 'Doha', 25.2854, 51.531, 'Asia/Qatar', 'قطر', 'Qatar'],
  ['manama', 'المنامة', 'Manama', 26.2285, 50.586, 'Asia/Bahrain', 'البحرين', 'Bahrain'],
  ['muscat', 'مسقط', 'Muscat', 23.588, 58.3829, 'Asia/Muscat', 'عُمان', 'Oman'],
  ['amman', 'عمّان', 'Amman', 31.9539, 35.9106, 'Asia/Amman', 'الأردن', 'Jordan'],
  ['cairo', 'القاهرة', 'Cairo', 30.0444, 31.2357, 'Africa/Cairo', 'مصر', 'Egypt'],
  ['istanbul', 'إسطنبول', 'Istanbul', 41.0082, 28.9784, 'Europe/Istanbul', 'تركيا', 'Turkey'],
  ['london', 'لندن', 'London', 51.5074, -0.1278, 'Europe/London', 'بريطانيا', 'UK'],
  ['paris', 'باريس', 'Paris', 48.8566, 2.3522, 'Europe/Paris', 'فرنسا', 'France'],
  ['nyc', 'نيويورك', 'New York', 40.7128, -74.006, 'America/New_York', 'أمريكا', 'USA'],
  ['tokyo', 'طوكيو', 'Tokyo', 35.6762, 139.6503, 'Asia/Tokyo', 'اليابان', 'Japan'],
];

export const cityRows: readonly CityRow[] = Object.freeze(
  cityTuples.map(([id, ar, en, lat, lon, tz, countryAr, countryEn]) =>
    Object.freeze({ id, ar, en, lat, lon, tz, countryAr, countryEn }),
  ),
);

export const newsTopics: readonly string[] = Object.freeze([
  'الكل',
  'السعودية',
  'العالم',
  'اقتصاد',
  'تقنية',
  'رياضة',
]);

const cityIds: ReadonlySet<string> = new Set(cityRows.map((city) => city.id));

export function isKnownCity(id: unknown): boolean {
  return typeof id === 'string' && cityIds.has(id);
}

export function isKnownTopic(topic: unknown): boolean {
  return typeof topic === 'string' && newsTopics.includes(topic);
}
