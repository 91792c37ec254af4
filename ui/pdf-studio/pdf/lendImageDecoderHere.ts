// Lends the decoder to the worker this module runs in, as soon as it is imported.
import { lendImageDecoder } from './lendImageDecoder';

lendImageDecoder(globalThis as Parameters<typeof lendImageDecoder>[0]);
