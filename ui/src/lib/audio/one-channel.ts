// `copyOneChannel`: a one-channel decoded sample's frames as 32-bit floats.
// WebKitGTK's AudioData.copyTo kills the web process ("free(): invalid
// pointer") when it copies a one-channel f32 buffer as f32, interleaved or
// planar (a mono AAC or Opus track), while a copy that converts to 32-bit
// integers works; so one channel is copied as integers into the output's
// own memory and turned back into floats in place. Values beyond full scale
// are clipped by that copy.
import type { AudioSample } from "mediabunny";

const FULL_SCALE = 2 ** 31;

/** Fills `out` (numberOfFrames long) with the frames of the one-channel `sample`. */
export function copyOneChannel(sample: AudioSample, out: Float32Array): void {
  const ints = new Int32Array(out.buffer, out.byteOffset, out.length);
  sample.copyTo(ints, { planeIndex: 0, format: "s32" });
  for (let i = 0; i < ints.length; i++) out[i] = ints[i]! / FULL_SCALE;
}
