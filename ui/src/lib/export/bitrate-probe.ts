// The encoder's real bit rate, measured before an export. WebKitGTK's H.264
// encoder gives canvas frames many times the bit rate it is configured with
// (6–22 × here, depending on the picture, and in proportion to the rate
// asked), so "High" came out near 70 Mbit/s instead of 6. An export encodes
// a short run of its own frames from the middle of the song, compares the
// bits that came out with the rate asked, and asks for that much less, so
// the file has about its level's bit rate. Where the encoder keeps to the
// rate (within `MIN_OVERSHOOT`) nothing changes.

/** Frames encoded by the probe; those before `WARM_UP_FRAMES` are not counted. */
export const PROBE_FRAMES = 30;
/** The encoder's first frames fill its rate buffer (a key frame with extra bits); they say nothing of the steady rate. */
export const WARM_UP_FRAMES = 15;
/** An encoder within this factor of the asked rate is taken as keeping to it. */
export const MIN_OVERSHOOT = 2;
/** Never ask for less than this fraction of the level's rate. */
export const MAX_OVERSHOOT = 64;

/** How many times the asked rate came out: 1 where the encoder keeps to it (or nothing was measured), at most `MAX_OVERSHOOT`. */
export function overshootOf(asked: number, measured: number | null): number {
  if (measured === null || !Number.isFinite(measured) || !(asked > 0)) return 1;
  const k = measured / asked;
  return k < MIN_OVERSHOOT ? 1 : Math.min(k, MAX_OVERSHOOT);
}

/** The bit rate to configure so that `overshoot` times it is the level's `bitrate`. */
export const compensatedBitrate = (bitrate: number, overshoot: number): number =>
  overshoot > 1 ? Math.max(1000, 1000 * Math.round(bitrate / overshoot / 1000)) : bitrate;

/** What the probe needs of the platform's encoder (a WebCodecs `VideoEncoder` on the page). */
export interface ProbeEncoder {
  configure(config: VideoEncoderConfig): void;
  encode(frame: VideoFrame, options?: VideoEncoderEncodeOptions): void;
  flush(): Promise<void>;
  close(): void;
  readonly encodeQueueSize: number;
}
export type MakeProbeEncoder = (output: (chunk: { byteLength: number }) => void, error: (e: Error) => void) => ProbeEncoder;

const pageEncoder: MakeProbeEncoder = (output, error) => new VideoEncoder({ output, error });

/**
 * The bit rate (bits per second) the encoder gives `PROBE_FRAMES` consecutive
 * frames configured with `config`, counted after the warm-up; null when it
 * fails or gives nothing to count. `frame(i)` makes the i-th frame, with its
 * time stamp (the probe closes it).
 */
export async function measureBitrate(
  config: VideoEncoderConfig, fps: number, frame: (index: number) => Promise<VideoFrame> | VideoFrame,
  make: MakeProbeEncoder = pageEncoder,
): Promise<number | null> {
  let counted = 0;
  let chunks = 0;
  let failed = false;
  const encoder = make(
    (chunk) => {
      if (chunks++ >= WARM_UP_FRAMES) counted += chunk.byteLength;
    },
    () => (failed = true),
  );
  try {
    encoder.configure(config);
    for (let i = 0; i < PROBE_FRAMES && !failed; i++) {
      const f = await frame(i);
      try {
        encoder.encode(f, { keyFrame: i === 0 });
      } finally {
        f.close();
      }
      // A few frames in flight keep the encoder busy without holding many pictures.
      while (encoder.encodeQueueSize > 2 && !failed) await new Promise((r) => setTimeout(r, 1));
    }
    await encoder.flush();
  } catch {
    failed = true;
  } finally {
    try {
      encoder.close();
    } catch {
      // already closed by its error
    }
  }
  if (failed || chunks < PROBE_FRAMES - 1 || counted === 0) return null;
  return (counted * 8 * fps) / (chunks - WARM_UP_FRAMES);
}
