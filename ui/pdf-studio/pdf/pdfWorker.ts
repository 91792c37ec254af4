// PDF.js's worker, started with the web view's JPEG decoder lent to it (before PDF.js's
// module reads whether there is one).
import './lendImageDecoder';
import 'pdfjs-dist/build/pdf.worker.min.mjs';
