// The choices of one video export and the numbers that follow from them:
// frame sizes, quantizers and bit rates per quality level, the WebKit
// engine's H.264 codec string, frame count, key frames and file names.
// Pure: the panel imports it without the media toolkit.
import { isWebKitEngine } from "../engine";
import type { Aspect } from "../model/enums";
import { ASPECT_RATIO } from "../model/enums";

export const RESOLUTIONS = [480, 720, 1080, 1440, 2160] as const;
export const FRAME_RATES = [24, 30, 60] as const;
export const QUALITIES = ["low", "medium", "high", "max"] as const;
export const CONTAINERS = ["mp4", "webm"] as const;
export const VIDEO_CODECS = ["avc", "hevc", "vp9", "av1", "vp8", "prores"] as const;

export type Resolution = (typeof RESOLUTIONS)[number];
export type FrameRate = (typeof FRAME_RATES)[number];
export type ExportQuality = (typeof QUALITIES)[number];
export type Container = (typeof CONTAINERS)[number];
export type ExportCodec = (typeof VIDEO_CODECS)[number];

export interface ExportSettings {
  aspect: Aspect;
  resolution: Resolution;
  fps: FrameRate;
  quality: ExportQuality;
  container: Container;
  codec: ExportCodec;
}

export const DEFAULT_EXPORT_SETTINGS: Omit<ExportSettings, "aspect"> = {
  resolution: 1080, fps: 30, quality: "high", container: "mp4", codec: "avc",
};

export const RESOLUTION_LABELS: Record<Resolution, string> = {
  480: "480p", 720: "720p", 1080: "1080p", 1440: "1440p", 2160: "4K",
};
export const QUALITY_LABELS: Record<ExportQuality, string> = { low: "Low", medium: "Medium", high: "High", max: "Max" };
export const CONTAINER_LABELS: Record<Container, string> = { mp4: "MP4", webm: "WebM" };
const CODEC_LABELS: Partial<Record<ExportCodec, string>> = {
  avc: "H.264", hevc: "H.265 / HEVC", vp9: "VP9", av1: "AV1", vp8: "VP8",
};
/** A codec's label; one without a label shows its own identifier. */
export const codecLabel = (codec: ExportCodec): string => CODEC_LABELS[codec] ?? codec;

/** The media toolkit's quality factor of each level. */
export const QUALITY_FACTOR: Record<ExportQuality, number> = { low: 0.25, medium: 0.5, high: 0.75, max: 1 };

/** Each container's video codecs, in the order they are offered. */
export const CONTAINER_VIDEO_CODECS: Record<Container, readonly ExportCodec[]> = {
  mp4: ["avc", "hevc", "vp9", "av1", "vp8", "prores"],
  webm: ["vp9", "av1", "vp8"],
};

export interface FrameSize {
  width: number;
  height: number;
}

/** x / 2 rounded to the nearest integer, doubled. */
const even = (x: number) => 2 * Math.round(x / 2);

export function frameSize(aspect: Aspect, resolution: number): FrameSize {
  const a = ASPECT_RATIO[aspect];
  return a >= 1 ? { width: even(resolution * a), height: resolution } : { width: resolution, height: even(resolution / a) };
}

interface QuantizerRange {
  worst: number;
  best: number;
  min: number;
  max: number;
}
/** VP9 on the 0–63 scale, whatever the toolkit's version assumes. */
const QUANTIZERS: Partial<Record<ExportCodec, QuantizerRange>> = {
  avc: { worst: 41, best: 16, min: 0, max: 51 },
  hevc: { worst: 41, best: 16, min: 0, max: 51 },
  vp9: { worst: 52, best: 20, min: 0, max: 63 },
  av1: { worst: 208, best: 80, min: 0, max: 255 },
};

/** The constant quantizer of a level, or null for the codecs that have none (bit rate only). */
export function quantizerFor(codec: ExportCodec, quality: ExportQuality): number | null {
  const r = QUANTIZERS[codec];
  if (!r) return null;
  const q = QUALITY_FACTOR[quality];
  return Math.min(r.max, Math.max(r.min, Math.round(r.worst + (r.best - r.worst) * q)));
}

const CODEC_FACTOR: Record<ExportCodec, number> = { avc: 1, hevc: 0.6, vp9: 0.6, av1: 0.4, vp8: 1.2, prores: 220 / 3 };

/** The variable bit rate of a level, bits per second. */
export function videoBitrate(codec: ExportCodec, size: FrameSize, quality: ExportQuality): number {
  const scale = Math.pow((size.width * size.height) / 2073600, 0.95);
  const factor = 0.3 * Math.exp(2.5538 * QUALITY_FACTOR[quality]);
  return 1000 * Math.ceil((3_000_000 * scale * CODEC_FACTOR[codec] * factor) / 1000);
}

export { isWebKitEngine };

/** H.264 Baseline with the level for the pixel count and frame rate, as the WebKit engine takes it. */
export function avcBaselineString(size: FrameSize, fps: number): string {
  const pixels = size.width * size.height;
  const fast = fps > 30;
  const level = pixels > 2088960 ? (fast ? 52 : 51) : pixels > 921600 ? (fast ? 42 : 40) : fast ? 32 : 31;
  return "avc1.4200" + level.toString(16).padStart(2, "0");
}

/** The codec string to configure, or null where the media toolkit's own string applies. */
export function videoCodecString(codec: ExportCodec, size: FrameSize, fps: number, userAgent: string): string | null {
  return codec === "avc" && isWebKitEngine(userAgent) ? avcBaselineString(size, fps) : null;
}

/** Codecs never offered on an engine: HEVC and AV1 on WebKit (its AV1 encoder aborts on real lengths). */
export const withheldCodecs = (userAgent: string): readonly ExportCodec[] => (isWebKitEngine(userAgent) ? ["hevc", "av1"] : []);

/** N = ceil(D × fps), read to the microsecond so that 10 s × 30 is 300 and not 301. */
export const frameCount = (duration: number, fps: number): number =>
  Math.max(0, Math.ceil(Math.round(duration * fps * 1e6) / 1e6));

/**
 * The most audio packets a track of this length can hold, to keep room for
 * the MP4's index at the start: one packet per 10 ms (AAC, MP3 and Opus use
 * 20 ms or longer; linear PCM far longer), and some over.
 */
export const maxAudioPackets = (seconds: number): number => Math.ceil(Math.max(0, seconds) * 100) + 100;

export const KEY_FRAME_SECONDS = 3;
/** The first frame and each frame that starts a new 3-second period. */
export const isKeyFrame = (index: number, fps: number): boolean => index % (KEY_FRAME_SECONDS * fps) === 0;

/** Progress is reported, and the page given a turn, after every sixth frame. */
export const YIELD_EVERY = 6;

export function exportFileName(projectName: string, settings: Pick<ExportSettings, "aspect" | "resolution" | "container">, karaokeLr: boolean): string {
  const name = projectName || "karaoke";
  return `${name}-${settings.aspect}-${settings.resolution}p${karaokeLr ? "-karaoke-lr" : ""}.${settings.container}`;
}

export const MIME_TYPES: Record<Container, string> = { mp4: "video/mp4", webm: "video/webm" };

export type ExportAudioCodec =
  | "aac" | "opus" | "mp3" | "vorbis" | "flac" | "ac3" | "eac3" | "dts"
  | "pcm-s16" | "pcm-s16be" | "pcm-s24" | "pcm-s24be" | "pcm-s32" | "pcm-s32be"
  | "pcm-f32" | "pcm-f32be" | "pcm-f64" | "pcm-f64be";

/** Each container's audio codecs, in the order they are tried. */
export const CONTAINER_AUDIO_CODECS: Record<Container, readonly ExportAudioCodec[]> = {
  mp4: [
    "aac", "opus", "mp3", "vorbis", "flac", "ac3", "eac3", "dts",
    "pcm-s16", "pcm-s16be", "pcm-s24", "pcm-s24be", "pcm-s32", "pcm-s32be", "pcm-f32", "pcm-f32be", "pcm-f64", "pcm-f64be",
  ],
  webm: ["opus", "vorbis"],
};

/** Linear PCM: always encodable, carries no bit rate. */
export const isPcm = (codec: string): boolean => codec.startsWith("pcm-");

/** The sound track is always encoded at the "high" level. */
export const AUDIO_BITRATE: Partial<Record<ExportAudioCodec, number>> = { aac: 192000, opus: 130000, vorbis: 130000, mp3: 320000 };

export const EXPORT_CANCELLED = "Export cancelled";
export const NO_AUDIO_ENCODER = "No audio encoder available for this format";
export const EXPORT_FAILED = "Export failed";
