// Output file names: "nirva-" + what + "-" + UTC date + ".pdf".

export function exportFileName(selectedOnly: boolean, isoDate: string): string {
  return `nirva-${selectedOnly ? 'pages' : 'document'}-${isoDate}.pdf`;
}
