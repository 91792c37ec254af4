// Prints runCalculator throughput over a fixed mixed list of requests (all six
// shapes) and redactText throughput on 500-character texts. Figures only.
import { it } from 'vitest';
import { runCalculator } from '../../ui/assistant/engine/calculator';
import { redactText } from '../../ui/assistant/engine/redact';

const NOW = new Date(2025, 5, 10, 12, 0);

const REQUESTS: Record<string, string[]> = {
  'percentage and discount': ['15٪ من 240', 'خصم 20% من 150', 'حل 30٪ على 450', '12.5% من 80'],
  equation: ['حل 2س + 4 = 10', 'x^2-5x+6=0', '2x^2=8', 'x^2+1=0'],
  'Gregorian to Hijri': ['2024-03-11 ميلادي الى هجري', '2000/1/1 ميلادي إلى هجري'],
  'Hijri to Gregorian': ['1445/9/1 هجري الى ميلادي', '1420/9/24 هجري الى ميلادي'],
  'age and days': ['عمري 1990-05-15', 'فرق التاريخين 2024-01-01 2024-03-01'],
  conversion: [
    'حل 2 كم الى ميل',
    '5 جالون الى لتر',
    '100 درجة مئوية الى فهرنهايت',
    '10 كم الى كجم',
  ],
  arithmetic: ['كم يساوي ٢ أس ١٠؟', 'الجذر التربيعي ل 16', '(1+2)*3/4-5^2', '٢٥ × ٤ + 50%'],
};
const MIXED = Object.values(REQUESTS).flat();

function runAll(requests: string[]): number {
  for (const request of requests) {
    try {
      runCalculator(request, NOW);
    } catch {
      // a refused request is still a request served
    }
  }
  return requests.length;
}

function redactionTexts(): string[] {
  const words = [
    'مرحبا',
    'Contact',
    'Ali.Hassan@Example.com',
    '+966 (50) 123-4567',
    'موعدي',
    '2024-01-01',
    'رقمي 123456',
    'please',
    '٠٥٠١٢٣٤٥٦٧',
    'شكرا',
  ];
  return Array.from({ length: 50 }, (_, seed) => {
    let text = '';
    for (let i = seed; text.length < 500; i += 1)
      text += words[(i * 7 + seed) % words.length] + ' ';
    return text.slice(0, 500);
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

/** Median calls per second of `work` over 7 rounds of 300 ms, after a warm-up. */
function throughput(work: () => number): number {
  const warmUp = performance.now();
  while (performance.now() - warmUp < 200) work();
  const rounds: number[] = [];
  for (let round = 0; round < 7; round += 1) {
    let calls = 0;
    const start = performance.now();
    while (performance.now() - start < 300) calls += work();
    rounds.push((calls / (performance.now() - start)) * 1000);
  }
  return median(rounds);
}

it('engine benchmark', () => {
  const lines = [
    `runCalculator, mixed list of ${MIXED.length} requests: ${Math.round(throughput(() => runAll(MIXED)))} requests/s`,
  ];
  for (const [shape, requests] of Object.entries(REQUESTS)) {
    lines.push(`  ${shape}: ${Math.round(throughput(() => runAll(requests)))} requests/s`);
  }
  const texts = redactionTexts();
  const redactAll = () => {
    for (const text of texts) redactText(text);
    return texts.length;
  };
  lines.push(`redactText, 500-character texts: ${Math.round(throughput(redactAll))} texts/s`);
  lines.push('(median of 7 rounds of 300 ms each)');
  console.log(lines.join('\n'));
});
