// `StemMixer`: plays the accompaniment and the vocals together through Web
// Audio, the vocals at the project's level and silent in its muted ranges,
// the sum limited. It behaves like a media element for the playback clock:
// currentTime, duration, paused, muted, loop, play(), pause(), and the
// events "loadedmetadata", "play", "pause", "seeking", "seeked", "ended".
import { scheduleVocalGain } from "./gain";
import { createLimiter } from "./limiter";
import { renderMixdown } from "./mixdown";
import type { MuteRange } from "./mutes";
import { SupersededLoad } from "./superseded";

/** Start this far ahead of the context clock so both sources start together. */
export const START_AHEAD = 0.03;
/** Playing at or within this of the end rewinds to the start. */
const END_SLACK = 0.05;

export class StemMixer extends EventTarget {
  ctx: AudioContext | null = null;
  instrumental: AudioBuffer | null = null;
  vocals: AudioBuffer | null = null;
  master: GainNode | null = null;
  vocalGain: GainNode | null = null;
  sources: AudioBufferSourceNode[] = [];
  offset = 0;
  startedAt = 0;
  playing = false;
  loop = false;
  isMuted = false;
  level = 0;
  mutes: MuteRange[] = [];
  private loads = 0;

  constructor(private readonly makeContext: () => AudioContext = () => new AudioContext()) {
    super();
  }

  /**
   * Decodes both stems into a new context and installs them. A later load
   * (or an unload) wins: this one then fails with `SupersededLoad`.
   */
  async load(instrumentalBlob: Blob, vocalsBlob: Blob): Promise<void> {
    this.unload();
    const ticket = ++this.loads;
    const ctx = this.makeContext();
    const decode = async (blob: Blob) => ctx.decodeAudioData(await blob.arrayBuffer());
    let stems: [AudioBuffer, AudioBuffer];
    try {
      stems = await Promise.all([decode(instrumentalBlob), decode(vocalsBlob)]);
    } catch (err) {
      void ctx.close().catch(() => {});
      throw err;
    }
    if (ticket !== this.loads) {
      void ctx.close().catch(() => {});
      throw new SupersededLoad();
    }
    [this.instrumental, this.vocals] = stems;
    this.ctx = ctx;
    const limiter = createLimiter(ctx);
    limiter.connect(ctx.destination);
    this.master = ctx.createGain();
    this.master.gain.value = this.isMuted ? 0 : 1;
    this.master.connect(limiter);
    this.vocalGain = ctx.createGain();
    this.vocalGain.connect(this.master);
    this.dispatchEvent(new Event("loadedmetadata"));
  }

  unload(): void {
    this.loads++;
    this.pause();
    void this.ctx?.close().catch(() => {});
    this.ctx = null;
    this.instrumental = this.vocals = null;
    this.master = this.vocalGain = null;
    this.offset = 0;
    // The next stems (another project's, as a rule) start without a loop.
    this.loop = false;
  }

  get readyState(): number {
    return this.ctx && this.instrumental && this.vocals ? 4 : 0;
  }

  get duration(): number {
    return this.instrumental ? this.instrumental.duration : Number.NaN;
  }

  get paused(): boolean {
    return !this.playing;
  }

  get muted(): boolean {
    return this.isMuted;
  }

  set muted(value: boolean) {
    this.isMuted = value;
    if (this.master) this.master.gain.value = value ? 0 : 1;
  }

  get currentTime(): number {
    if (!this.playing || !this.ctx) return this.offset;
    return Math.min(this.duration, this.offset + Math.max(0, this.ctx.currentTime - this.startedAt));
  }

  set currentTime(value: number) {
    const wasPlaying = this.playing;
    if (wasPlaying) this.stop();
    const d = this.duration;
    this.offset = Number.isFinite(d) ? Math.min(d, Math.max(0, value || 0)) : 0;
    this.dispatchEvent(new Event("seeking"));
    if (wasPlaying) this.start();
    this.dispatchEvent(new Event("seeked"));
  }

  setMix(level: number, mutes: readonly MuteRange[]): void {
    this.level = level;
    this.mutes = [...mutes];
    if (this.playing && this.ctx && this.vocalGain) {
      scheduleVocalGain(this.vocalGain.gain, level, this.mutes, this.currentTime, this.ctx.currentTime);
    }
  }

  play(): Promise<void> {
    if (this.readyState !== 4 || this.playing || !this.ctx) return Promise.resolve();
    void this.ctx.resume().catch(() => {});
    if (this.offset >= this.duration - END_SLACK) this.offset = 0;
    this.start();
    this.dispatchEvent(new Event("play"));
    return Promise.resolve();
  }

  pause(): void {
    if (!this.playing) return;
    this.offset = this.currentTime;
    this.stop();
    this.dispatchEvent(new Event("pause"));
  }

  /** The offline mixdown of the loaded stems (see `renderMixdown`). */
  mixdown(level: number, mutes: readonly MuteRange[], split: boolean): Promise<AudioBuffer> {
    const stems = this.instrumental && this.vocals ? { instrumental: this.instrumental, vocals: this.vocals } : null;
    return renderMixdown(stems, level, mutes, split);
  }

  private start(): void {
    const { ctx, master, vocalGain, instrumental, vocals } = this;
    if (!ctx || !master || !vocalGain || !instrumental || !vocals) return;
    this.stop();
    const when = ctx.currentTime + START_AHEAD;
    const accompaniment = ctx.createBufferSource();
    accompaniment.buffer = instrumental;
    accompaniment.connect(master);
    const voice = ctx.createBufferSource();
    voice.buffer = vocals;
    voice.connect(vocalGain);
    scheduleVocalGain(vocalGain.gain, this.level, this.mutes, this.offset, when);
    accompaniment.start(when, this.offset);
    voice.start(when, this.offset);
    accompaniment.onended = () => {
      if (this.sources[0] !== accompaniment) return;
      this.stop();
      if (this.loop) {
        this.offset = 0;
        this.start();
        return;
      }
      this.offset = this.duration;
      this.dispatchEvent(new Event("pause"));
      this.dispatchEvent(new Event("ended"));
    };
    this.sources = [accompaniment, voice];
    this.startedAt = when;
    this.playing = true;
  }

  private stop(): void {
    for (const source of this.sources) {
      source.onended = null;
      try {
        source.stop();
      } catch {
        // A source that never started has nothing to stop.
      }
      source.disconnect();
    }
    this.sources = [];
    this.playing = false;
  }
}

/** The page's one mixer. */
export const stemMixer = new StemMixer();
