// A one-page PDF that names the standard faces most documents use without carrying them
// (Helvetica, Times, Courier), written here so that drawing it needs no file.

const FACES = ['Helvetica', 'Times-Roman', 'Courier'];

export function warmUpPdf(): Uint8Array {
  const fonts = FACES.map((face, i) => `/F${i} ${4 + i} 0 R`).join(' ');
  const text = FACES.map((_, i) => `BT /F${i} 12 Tf 10 ${10 + i * 14} Td (Aa1) Tj ET`).join('\n');
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 60 60] /Resources << /Font << ${fonts} >> >> /Contents ${4 + FACES.length} 0 R >>`,
    ...FACES.map((face) => `<< /Type /Font /Subtype /Type1 /BaseFont /${face} >>`),
    `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
  ];
  let body = '%PDF-1.4\n';
  const offsets = objects.map((object, i) => {
    const at = body.length;
    body += `${i + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  const xref =
    `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n` +
    offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('') +
    `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${body.length}\n%%EOF\n`;
  return new TextEncoder().encode(body + xref);
}
