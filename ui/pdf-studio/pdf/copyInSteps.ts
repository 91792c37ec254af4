// Copies of large files made in steps: a 190 MB scan took a second and a half to copy in one
// go, with the window frozen meanwhile.
export const COPY_STEP_BYTES = 16 * 1024 * 1024;

/** A copy of the bytes, with `pause` awaited between steps so that the view keeps painting. */
export async function copyInSteps(
  bytes: Uint8Array,
  pause: () => Promise<void>,
  step = COPY_STEP_BYTES,
): Promise<Uint8Array> {
  const copy = new Uint8Array(bytes.length);
  for (let offset = 0; offset < bytes.length; offset += step) {
    if (offset > 0) await pause();
    copy.set(bytes.subarray(offset, offset + step), offset);
  }
  return copy;
}
