// `supportedCodecs`: the container's video codecs, in its order, that the
// platform's encoder accepts at a frame size (at the "medium" level),
// never those the engine is known to fail with.
import { canEncodeVideo, type VideoCodec } from "mediabunny";
import { videoQuality } from "./pipeline";
import {
  CONTAINER_VIDEO_CODECS, videoCodecString, withheldCodecs, type Container, type ExportCodec, type FrameSize,
} from "./settings";

export type CanEncodeVideo = (codec: ExportCodec, size: FrameSize, codecString: string | null) => Promise<boolean>;

const platformCanEncodeVideo: CanEncodeVideo = (codec, size, codecString) =>
  canEncodeVideo(codec as VideoCodec, {
    width: size.width, height: size.height, quality: videoQuality({ codec, quality: "medium" }, size),
    fullCodecString: codecString ?? undefined,
  }).catch(() => false);

export async function supportedCodecs(
  container: Container, size: FrameSize, userAgent: string = navigator.userAgent, can: CanEncodeVideo = platformCanEncodeVideo,
): Promise<ExportCodec[]> {
  const withheld = withheldCodecs(userAgent);
  const offered: ExportCodec[] = [];
  for (const codec of CONTAINER_VIDEO_CODECS[container]) {
    if (withheld.includes(codec)) continue;
    if (await can(codec, size, videoCodecString(codec, size, 30, userAgent))) offered.push(codec);
  }
  return offered;
}

/** The codec to keep after the list changed: the chosen one when offered, else the first offered (or the old choice). */
export const keepCodec = (chosen: ExportCodec, offered: readonly ExportCodec[]): ExportCodec =>
  offered.includes(chosen) || offered.length === 0 ? chosen : offered[0]!;
