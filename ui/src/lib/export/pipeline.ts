// `ExportPipeline`: a project drawn frame by frame on an OffscreenCanvas,
// encoded with the platform's WebCodecs video encoder and multiplexed with
// the song's audio (or the stem mix) into an MP4 with its index first, or
// a WebM, held in memory as parts (memory-target). The MP4's index goes into
// room kept for it at the start, so the packets are written as they come
// rather than held until the end. The whole sound track goes in first (the
// muxer interleaves it with the frames as they come), so the frame loop has
// the page to itself. Where the page offers frame workers (and the video
// is not the song's own), they draw the frames side by side and the page's
// thread only feeds the encoder; if they cannot start, the page draws.
import {
  ALL_FORMATS, BlobSource, CanvasSink, Input, Mp4OutputFormat, Output, Quality, VideoSample,
  VideoSampleSource, WebMOutputFormat, type InputVideoTrack, type VideoCodec,
} from "mediabunny";
import type { AudioAnalysis, FrameLevels } from "../audio/analysis-types";
import { decodeAudioFile } from "../audio/decode-file";
import { emptyLevels, levelsAt } from "../audio/levels";
import type { SampleBuffer } from "../audio/samples";
import type { Project, Style } from "../model/schema";
import type { Scene } from "../render/frame";
import { mixFeed, planSongAudio, songFeed, type AudioFeed, type CanEncodeAudio } from "./audio-track";
import { compensatedBitrate, measureBitrate, overshootOf, PROBE_FRAMES } from "./bitrate-probe";
import { feedFrames, yieldToPage } from "./frames";
import { FrameWorkers, workerScene, type FramePort, type WorkerFace } from "./frame-workers";
import { memoryTarget } from "./memory-target";
import {
  CONTAINER_AUDIO_CODECS, EXPORT_CANCELLED, frameCount, frameSize, KEY_FRAME_SECONDS, MIME_TYPES, quantizerFor,
  videoBitrate, videoCodecString, type ExportAudioCodec, type ExportSettings, type FrameSize,
} from "./settings";

/** What the export needs of the renderer. */
export interface FrameDrawer {
  set(scene: Scene): void;
  draw(t: number, levels: FrameLevels, video: CanvasImageSource | null): void;
}

export interface ExportRequest {
  project: Pick<Project, "style" | "lines" | "title" | "artist" | "mode">;
  analysis: AudioAnalysis;
  /** The song file. */
  media: Blob;
  /** The sound track to use instead of the song's own audio. */
  mix: SampleBuffer | null;
  image: CanvasImageSource | null;
  settings: ExportSettings;
  onProgress?: (fraction: number) => void;
  signal?: AbortSignal;
  /** The audio codecs to try, in order; the container's own list when absent. */
  audioCodecs?: readonly ExportAudioCodec[];
}

/** Milliseconds spent in each stage of the last run. */
export interface ExportTimings {
  draw: number;
  copy: number;
  encode: number;
  /** The page's turns between frames (its own work: timers, rendering, events). */
  pause: number;
  /** The sound track, encoded and added before the first frame. */
  audio: number;
  /** The whole frame loop, from the first frame drawn to the last one added. */
  loop: number;
  /** The frame workers that drew the frames (0: the page's thread drew them). */
  workers: number;
  /** Measuring the encoder's bit rate before the export (see bitrate-probe). */
  probe: number;
  /** How many times the level's bit rate the encoder gave the probe's frames (1: it kept to it, or was not measured). */
  overshoot: number;
  finalize: number;
  frames: number;
  total: number;
}

export interface ExportPipelineEnv {
  makeDrawer(ctx: OffscreenCanvasRenderingContext2D): FrameDrawer;
  /** The font strings (with a sample text) a frame of this style needs loaded. */
  fontsFor(style: Style): [font: string, sample?: string][];
  ensureFonts(font: string, sample?: string): Promise<void>;
  userAgent: string;
  canEncodeAudio?: CanEncodeAudio;
  /** Decodes the song for a sound track encoded again; the page's decoder when absent. */
  decodeAudio?: (media: Blob) => Promise<SampleBuffer>;
  /** Workers to draw the frames in: how many, how to start one, and the faces they add. */
  frameWorkers?: { count: number; make(): FramePort<VideoFrame>; faces(): WorkerFace[] };
}

export const cancelledError = (): Error => new DOMException(EXPORT_CANCELLED, "AbortError");
export const isCancelled = (err: unknown): boolean => err instanceof DOMException && err.name === "AbortError";

/**
 * The encoding quality of a level: its quantizer where the codec has one, with
 * the bit rate to fall back on, asked `overshoot` times lower for an encoder
 * that gives that many times the rate it is asked for.
 */
export function videoQuality(settings: Pick<ExportSettings, "codec" | "quality">, size: FrameSize, overshoot = 1): Quality {
  const bitrate = compensatedBitrate(videoBitrate(settings.codec, size, settings.quality), overshoot);
  const quantizer = quantizerFor(settings.codec, settings.quality);
  return quantizer === null ? new Quality({ bitrate }) : new Quality({ quantizer, bitrate });
}

export class ExportPipeline {
  timings: ExportTimings = {
    draw: 0, copy: 0, encode: 0, pause: 0, audio: 0, loop: 0, workers: 0, probe: 0, overshoot: 1, finalize: 0, frames: 0, total: 0,
  };

  constructor(private readonly env: ExportPipelineEnv) {}

  async run(req: ExportRequest): Promise<Blob> {
    const started = performance.now();
    const { settings, project, analysis } = req;
    const size = frameSize(settings.aspect, settings.resolution);
    const duration = analysis.duration;
    const style = project.style;
    const signal = req.signal ?? new AbortController().signal;
    const input = new Input({ source: new BlobSource(req.media), formats: ALL_FORMATS });
    const format = settings.container === "mp4" ? new Mp4OutputFormat({ fastStart: "reserve" }) : new WebMOutputFormat();
    const { target, parts } = memoryTarget();
    const output = new Output({ format, target });
    let workers: Promise<FrameWorkers | null> = Promise.resolve(null);
    try {
      const songAudio = req.mix ? null : await input.getPrimaryAudioTrack();
      const songVideo = project.mode === "video" && style.background.useMedia ? await input.getPrimaryVideoTrack() : null;

      const scene: Scene = {
        width: size.width, height: size.height, style, lines: project.lines, title: project.title, artist: project.artist,
        duration, analysis, image: req.image, mode: project.mode,
      };
      const fonts = this.env.fontsFor(style);
      for (const [font, sample] of fonts) await this.env.ensureFonts(font, sample);
      const count = frameCount(duration, settings.fps);
      // The workers start (and load their faces) while the sound track is encoded.
      if (!songVideo) workers = this.startWorkers(scene, fonts, count, settings.fps);
      const overshoot = await this.encoderOvershoot(req, scene, size, songVideo);
      if (signal.aborted) throw cancelledError();
      this.timings.overshoot = overshoot;
      const video = new VideoSampleSource({
        codec: settings.codec as VideoCodec,
        quality: videoQuality(settings, size, overshoot),
        keyFrameInterval: KEY_FRAME_SECONDS,
        fullCodecString: videoCodecString(settings.codec, size, settings.fps, this.env.userAgent) ?? undefined,
      });
      output.addVideoTrack(video, { frameRate: settings.fps, maximumPacketCount: count });
      const codecs = req.audioCodecs ?? CONTAINER_AUDIO_CODECS[settings.container];
      let audio: AudioFeed | null = null;
      if (req.mix) audio = await mixFeed(output, req.mix, codecs, this.env.canEncodeAudio);
      else if (songAudio) {
        const plan = await planSongAudio(songAudio, format.getSupportedAudioCodecs(), codecs, this.env.canEncodeAudio);
        audio = await songFeed(output, songAudio, plan, () => (this.env.decodeAudio ?? decodeAudioFile)(req.media));
      }

      await output.start();
      const sounding = performance.now();
      if (audio) await audio(signal);
      this.timings.audio = performance.now() - sounding;
      const pool = await workers;
      this.timings.workers = pool?.size ?? 0;
      await this.feedVideo(req, scene, pool, video, songVideo, size, signal);
      if (signal.aborted) throw cancelledError();
      const finalizing = performance.now();
      await output.finalize();
      this.timings.finalize = performance.now() - finalizing;
    } catch (err) {
      if (output.state !== "finalized" && output.state !== "canceled") await output.cancel().catch(() => {});
      throw err;
    } finally {
      // The workers stop however the run ends (also when it fails while they start).
      void workers.then((pool) => pool?.close());
      input.dispose();
      this.timings.total = performance.now() - started;
    }
    req.onProgress?.(1);
    return parts.toBlob(MIME_TYPES[settings.container]);
  }

  /** The frame workers on this scene, or null where the page offers none or they fail to start. */
  private async startWorkers(scene: Scene, fonts: [string, string?][], count: number, fps: number): Promise<FrameWorkers | null> {
    const offered = this.env.frameWorkers;
    if (!offered || offered.count < 1 || typeof VideoFrame === "undefined") return null;
    try {
      const start = { kind: "start", scene: await workerScene(scene), fonts, faces: offered.faces() } as const;
      return await FrameWorkers.start(offered.make, offered.count, start, count, fps);
    } catch {
      return null;
    }
  }

  /**
   * How many times the level's bit rate the platform's encoder gives this
   * export's frames: measured where the engine's H.264 encoder is known not
   * to keep to it (WebKit's, the one with a codec string of its own), on
   * frames the page draws from the middle of the song; 1 elsewhere.
   */
  private async encoderOvershoot(req: ExportRequest, scene: Scene, size: FrameSize, songVideo: InputVideoTrack | null): Promise<number> {
    const { settings, analysis } = req;
    const { fps } = settings;
    const codec = videoCodecString(settings.codec, size, fps, this.env.userAgent);
    if (codec === null || typeof VideoEncoder === "undefined") return 1;
    const started = performance.now();
    const bitrate = videoBitrate(settings.codec, size, settings.quality);
    const count = frameCount(analysis.duration, fps);
    const first = Math.max(0, Math.min(count - PROBE_FRAMES, Math.floor(count / 2)));
    const pictures = songVideo ? videoFrames(songVideo, size, Array.from({ length: PROBE_FRAMES }, (_, i) => (first + i) / fps)) : null;
    const levels = emptyLevels();
    try {
      const canvas = new OffscreenCanvas(size.width, size.height);
      const drawer = this.env.makeDrawer(canvas.getContext("2d", { alpha: false })!);
      drawer.set(scene);
      const measured = await measureBitrate({ codec, width: size.width, height: size.height, bitrate, framerate: fps }, fps, async (i) => {
        // A cancel ends the probe; the export stops right after it.
        if (req.signal?.aborted) throw cancelledError();
        const time = (first + i) / fps;
        const picture = pictures ? ((await pictures.next()).value ?? null) : null;
        drawer.draw(time, levelsAt(analysis, time, levels), picture);
        return new VideoFrame(canvas, { timestamp: Math.round((i * 1e6) / fps), duration: Math.round(1e6 / fps) });
      });
      return overshootOf(bitrate, measured);
    } catch {
      // The probe only tunes the rate: where it cannot run, the export asks for the level's own.
      return 1;
    } finally {
      await pictures?.return(undefined);
      this.timings.probe = performance.now() - started;
    }
  }

  /** A turn of the page between frames, timed. */
  private readonly pause = async (): Promise<void> => {
    const at = performance.now();
    await yieldToPage();
    this.timings.pause += performance.now() - at;
  };

  private async feedVideo(
    req: ExportRequest, scene: Scene, pool: FrameWorkers | null, source: VideoSampleSource,
    songVideo: InputVideoTrack | null, size: FrameSize, signal: AbortSignal,
  ): Promise<void> {
    const { fps } = req.settings;
    const count = frameCount(req.analysis.duration, fps);
    const t = this.timings;
    // The page draws the frames itself when no workers do.
    let canvas: OffscreenCanvas | null = null;
    let drawer: FrameDrawer | null = null;
    if (!pool) {
      canvas = new OffscreenCanvas(size.width, size.height);
      drawer = this.env.makeDrawer(canvas.getContext("2d", { alpha: false })!);
      drawer.set(scene);
    }
    const levels = emptyLevels();
    const frames = songVideo ? videoFrames(songVideo, size, Array.from({ length: count }, (_, i) => i / fps)) : null;
    let drawn: VideoFrame | null = null;
    const started = performance.now();
    try {
      const done = await feedFrames({
        count, fps, signal, onProgress: req.onProgress, pause: this.pause,
        draw: async (time, index) => {
          if (pool) {
            const at = performance.now();
            pool.askUpTo(index + 1 + pool.ahead);
            drawn = await pool.frame(index);
            t.draw += performance.now() - at;
            return;
          }
          const picture = frames ? ((await frames.next()).value ?? null) : null;
          const at = performance.now();
          drawer!.draw(time, levelsAt(req.analysis, time, levels), picture);
          t.draw += performance.now() - at;
        },
        add: async (time, duration, keyFrame) => {
          const at = performance.now();
          const sample = drawn ? new VideoSample(drawn, { timestamp: time, duration }) : new VideoSample(canvas!, { timestamp: time, duration });
          drawn = null;
          const copied = performance.now();
          t.copy += copied - at;
          try {
            await source.add(sample, { keyFrame });
          } finally {
            sample.close();
          }
          t.encode += performance.now() - copied;
          t.frames++;
        },
      });
      t.loop = performance.now() - started;
      if (done) source.close();
    } finally {
      (drawn as VideoFrame | null)?.close();
      await frames?.return(undefined);
    }
  }
}

/** The song's picture at each of `times`, fitted to cover the frame (three canvases in rotation). */
async function* videoFrames(track: InputVideoTrack, size: FrameSize, times: number[]): AsyncGenerator<CanvasImageSource | null, void, unknown> {
  const sink = new CanvasSink(track, { width: size.width, height: size.height, fit: "cover", poolSize: 3 });
  for await (const wrapped of sink.canvasesAtTimestamps(times)) yield wrapped ? wrapped.canvas : null;
}
