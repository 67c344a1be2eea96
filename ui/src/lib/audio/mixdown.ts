// The offline mixdown of the stems at 44.1 kHz stereo: the accompaniment
// with the vocals at their level and silent in the muted ranges, or, split
// for "Karaoke L/R", the accompaniment alone on the left and accompaniment
// plus full vocals on the right. Every mix ends in the limiter.
import { scheduleVocalGain } from "./gain";
import { createLimiter } from "./limiter";
import type { MuteRange } from "./mutes";

export const MIX_RATE = 44100;
export const STEMS_NOT_LOADED = "Stems are not loaded";

export interface Stems {
  instrumental: AudioBuffer;
  vocals: AudioBuffer;
}

type MakeOffline = (channels: number, length: number, rate: number) => OfflineAudioContext;
const offline: MakeOffline = (channels, length, rate) => new OfflineAudioContext(channels, length, rate);

/** A one-channel stage: whatever feeds it is mixed down to mono. */
function monoStage(ctx: BaseAudioContext): GainNode {
  const stage = ctx.createGain();
  stage.channelCount = 1;
  stage.channelCountMode = "explicit";
  stage.channelInterpretation = "speakers";
  return stage;
}

/** Wires the sources into `limiter`; returns the sources to start. */
export function wireMix(
  ctx: BaseAudioContext, stems: Stems, limiter: AudioNode, level: number, mutes: readonly MuteRange[], split: boolean,
): AudioBufferSourceNode[] {
  const accompaniment = ctx.createBufferSource();
  accompaniment.buffer = stems.instrumental;
  const vocals = ctx.createBufferSource();
  vocals.buffer = stems.vocals;
  if (split) {
    const merger = ctx.createChannelMerger(2);
    const left = monoStage(ctx);
    const right = monoStage(ctx);
    accompaniment.connect(left);
    accompaniment.connect(right);
    vocals.connect(right);
    left.connect(merger, 0, 0);
    right.connect(merger, 0, 1);
    merger.connect(limiter);
  } else {
    const gain = ctx.createGain();
    scheduleVocalGain(gain.gain, level, mutes, 0, 0);
    accompaniment.connect(limiter);
    vocals.connect(gain);
    gain.connect(limiter);
  }
  return [accompaniment, vocals];
}

export async function renderMixdown(
  stems: Stems | null, level: number, mutes: readonly MuteRange[], split: boolean, makeContext: MakeOffline = offline,
): Promise<AudioBuffer> {
  if (!stems) throw new Error(STEMS_NOT_LOADED);
  const { instrumental } = stems;
  const frames = Math.max(1, Math.ceil((instrumental.length * MIX_RATE) / instrumental.sampleRate));
  const ctx = makeContext(2, frames, MIX_RATE);
  const limiter = createLimiter(ctx);
  limiter.connect(ctx.destination);
  for (const source of wireMix(ctx, stems, limiter, level, mutes, split)) source.start(0);
  return ctx.startRendering();
}
