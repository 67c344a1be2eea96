// Audio checks that run inside a browser (the app's window or Chromium):
// each takes the files it needs and returns named results, so both test
// harnesses assert the same things. Also the audio benchmarks.
import { analyseAudio } from "../lib/audio/analysis-client";
import type { AudioAnalysis } from "../lib/audio/analysis-types";
import { analyseSamples, frameCount } from "../lib/audio/analyse";
import { decodeMono } from "../lib/audio/decode-mono";
import { decodeAudioFile } from "../lib/audio/decode-file";
import { scheduleVocalGain, RAMP } from "../lib/audio/gain";
import { StemMixer } from "../lib/audio/mixer";
import { encodeM4a, NO_AAC_ENCODER } from "../lib/audio/m4a";
import { encodeWav } from "../lib/audio/wav";
import type { SampleBuffer } from "../lib/audio/samples";
import { stageTimer } from "../lib/audio/stage-timer";
import { isWebKitEngine } from "../lib/engine";

export interface Check {
  name: string;
  ok: boolean;
  detail?: unknown;
}

class Checks {
  list: Check[] = [];
  add(name: string, ok: boolean, detail?: unknown) {
    this.list.push({ name, ok: !!ok, detail });
    return ok;
  }
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
async function waitFor(test: () => boolean, ms: number): Promise<boolean> {
  for (const end = performance.now() + ms; performance.now() < end; ) {
    if (test()) return true;
    await sleep(10);
  }
  return test();
}
const failure = (p: Promise<unknown>) => p.then(() => "(no failure)", (e: unknown) => (e instanceof Error ? e.message : String(e)));

/** Amplitude of the `hz` component of `x[from, to)` (Goertzel). */
export function amplitude(x: Float32Array, rate: number, hz: number, from: number, to: number): number {
  const w = (2 * Math.PI * hz) / rate;
  const c = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (let i = from; i < to; i++) {
    const s = x[i]! + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return (2 * Math.sqrt(Math.max(0, power))) / (to - from);
}

const allZero = (a: Float32Array) => a.every((v) => v === 0);
const inUnit = (a: Float32Array) => a.every((v) => v >= 0 && v <= 1);

/** The worker's analysis of the fixtures: song.wav, silence.wav, song.m4a, song.mp3, and three bad files. */
export async function analysisChecks(files: Record<string, Blob>): Promise<Check[]> {
  const c = new Checks();
  const [wav, again] = await Promise.all([analyseAudio(files["song.wav"]!), analyseAudio(files["song.wav"]!)]);
  c.add("a 10 s 44.1 kHz song: 301 frames, 1,000 peaks, 160,000 pcm16k samples", wav.duration === 10 && wav.frames === 301 &&
    wav.bars.length === 301 * 64 && wav.kick.length === 301 && wav.peaks.length === 1000 && wav.pcm16k.length === 160000,
  { duration: wav.duration, frames: wav.frames, peaks: wav.peaks.length, pcm16k: wav.pcm16k.length });
  const strikes = [...wav.strikes];
  c.add("the thumps every 0.5 s are strikes, never closer than 0.2 s", strikes.length >= 15 && strikes.length <= 21 &&
    strikes.every((t, i) => i === 0 || t - strikes[i - 1]! >= 0.2 - 1e-6), strikes);
  c.add("levels stay within 0..1 and the kick rises", [wav.bars, wav.bass, wav.kick, wav.shake, wav.peaks].every(inUnit) &&
    Math.max(...wav.kick) > 0.5 && Math.max(...wav.peaks) === 1);
  const song = await decodeMono(files["song.wav"]!);
  const here = analyseSamples(song.samples, song.rate, song.duration);
  const same = (x: AudioAnalysis, y: AudioAnalysis) =>
    (["bars", "bass", "kick", "shake", "strikes", "peaks", "pcm16k"] as const).every((k) => x[k].length === y[k].length && x[k].every((v, i) => v === y[k][i]));
  c.add("the worker's arrays arrive whole, equal to the analysis done here", same(wav, here) && same(again, here));

  const silence = await analyseAudio(files["silence.wav"]!);
  c.add("silence: zero levels, zero peaks, no strikes", [silence.bars, silence.bass, silence.kick, silence.shake, silence.peaks].every(allZero) &&
    silence.strikes.length === 0 && silence.frames === 61);

  const m4a = await analyseAudio(files["song.m4a"]!);
  c.add("an AAC song decodes in the worker; its counts follow its duration", Math.abs(m4a.duration - 10) < 0.1 &&
    m4a.frames === frameCount(m4a.duration) && m4a.peaks.length === Math.ceil(m4a.duration * 100) &&
    Math.abs(m4a.pcm16k.length - 160000) < 2048 && m4a.strikes.length >= 15,
  { duration: m4a.duration, frames: m4a.frames, peaks: m4a.peaks.length, pcm16k: m4a.pcm16k.length, strikes: m4a.strikes.length });

  const mp3 = await analyseAudio(files["song.mp3"]!);
  c.add("an MP3 song is analysed; its counts follow its duration", Math.abs(mp3.duration - 10) < 0.1 &&
    mp3.frames === frameCount(mp3.duration) && mp3.peaks.length === Math.ceil(mp3.duration * 100) &&
    Math.abs(mp3.pcm16k.length - 160000) < 2048 && mp3.strikes.length >= 15,
  { duration: mp3.duration, frames: mp3.frames, peaks: mp3.peaks.length, pcm16k: mp3.pcm16k.length, strikes: mp3.strikes.length });

  // Where the engine's WebCodecs claims MP3 and then fails on it (WebKit), the
  // song goes to Web Audio first: one worker, given the decoded samples.
  const posted = await analysisPosts(() => analyseAudio(files["song.mp3"]!));
  const webkit = isWebKitEngine(navigator.userAgent);
  c.add(`an MP3 song takes one analysis worker, given ${webkit ? "Web Audio's samples (WebKit)" : "the bytes"}`,
    posted.length === 1 && posted[0] === (webkit ? "samples" : "bytes"), posted);

  const decoded = await decodeAudioFile(files["song.mp3"]!);
  const seconds = decoded.length / decoded.sampleRate;
  c.add("an MP3 song decodes whole for an audio export, both channels", decoded.numberOfChannels === 2 && Math.abs(seconds - 10) < 0.1 &&
    amplitude(decoded.getChannelData(1), decoded.sampleRate, 440, decoded.sampleRate, decoded.sampleRate * 9) > 0.1, { seconds, rate: decoded.sampleRate });

  const noTrack = await failure(analyseAudio(files["video.mp4"]!));
  c.add("a video without sound: \"This file has no audio track\"", noTrack === "This file has no audio track", noTrack);
  const ac3 = await failure(analyseAudio(files["ac3.mka"]!));
  c.add("an AC-3 track: \"Cannot decode ac3 audio\"", ac3 === "Cannot decode ac3 audio", ac3);
  const noise = await failure(analyseAudio(files["noise.bin"]!));
  c.add("bytes that are no media file fail with a message", noise !== "(no failure)" && noise.length > 0, noise);
  return c.list;
}

/**
 * The mixer's events as media elements have them, on 1.5 s stems, in real
 * time. `context` gives the mixer an audio context the engine lets play
 * (without a user's click, WebKitGTK starts only one made right after load).
 */
export async function mixerEventChecks(acc: Blob, voc: Blob, context?: () => AudioContext): Promise<Check[]> {
  const c = new Checks();
  const mixer = context ? new StemMixer(context) : new StemMixer();
  const events: string[] = [];
  for (const name of ["loadedmetadata", "play", "pause", "seeking", "seeked", "ended"]) {
    mixer.addEventListener(name, () => events.push(name));
  }
  const take = () => events.splice(0).join(" ");
  try {
    await mixer.load(acc, voc);
    c.add("loading: loadedmetadata, ready, 1.5 s", take() === "loadedmetadata" && mixer.readyState === 4 && Math.abs(mixer.duration - 1.5) < 0.001);

    await mixer.play();
    const moved = await waitFor(() => mixer.currentTime > 0.2, 4000);
    mixer.pause();
    const at = mixer.currentTime;
    await sleep(150);
    c.add("play, the clock runs, pause holds the position", take() === "play pause" && moved && at > 0.2 && at < 1.5 &&
      mixer.currentTime === at && mixer.paused, { moved, at });

    mixer.currentTime = 1.2;
    c.add("a seek while paused: seeking, seeked", take() === "seeking seeked" && mixer.currentTime === 1.2);

    await mixer.play();
    const ended = await waitFor(() => events.includes("ended"), 4000);
    c.add("playing to the end: play, pause, ended; the clock stops at the end", ended && take() === "play pause ended" &&
      mixer.paused && mixer.currentTime === mixer.duration, { ended, time: mixer.currentTime });

    await mixer.play();
    c.add("play after the end rewinds to the start", take() === "play" && mixer.currentTime < 0.2 && !mixer.paused);
    mixer.currentTime = 0.5;
    const after = mixer.currentTime;
    c.add("a seek while playing: seeking, seeked, still playing", take() === "seeking seeked" && !mixer.paused && after >= 0.5 && after < 0.6, after);

    mixer.loop = true;
    mixer.currentTime = 1.3;
    take();
    let highest = 0;
    const wrapped = await waitFor(() => {
      highest = Math.max(highest, mixer.currentTime);
      return highest > 1.35 && mixer.currentTime < 1.0;
    }, 4000);
    c.add("with loop on it restarts at 0 without an ended event", wrapped && take() === "" && !mixer.paused, { wrapped, highest });
    mixer.pause();
    c.add("pause after the loop", take() === "pause" && mixer.paused);
  } finally {
    mixer.unload();
  }
  c.add("unloaded: no stems, no context", mixer.readyState === 0 && mixer.ctx === null && Number.isNaN(mixer.duration));
  return c.list;
}

/** Offline mixdowns of 6 s stems (accompaniment 220 Hz, vocals 880 Hz) with a muted range 2–3 s. */
export async function mixdownChecks(acc: Blob, voc: Blob): Promise<Check[]> {
  const c = new Checks();
  const mixer = new StemMixer();
  const failed = await failure(mixer.mixdown(1, [], false));
  c.add("no stems: \"Stems are not loaded\"", failed === "Stems are not loaded", failed);
  await mixer.load(acc, voc);
  try {
    const mutes = [{ start: 2, end: 3 }];
    const stereo = await mixer.mixdown(0.5, mutes, false);
    const split = await mixer.mixdown(1, mutes, true);
    for (const [name, b] of [["stereo", stereo], ["Karaoke L/R", split]] as const) {
      c.add(`${name}: 2 channels at 44.1 kHz, the accompaniment's length`, b.numberOfChannels === 2 && b.sampleRate === 44100 && b.length === 6 * 44100,
        [b.numberOfChannels, b.sampleRate, b.length]);
    }
    const r = 44100;
    const amp = (b: AudioBuffer, ch: number, hz: number, t0: number, t1: number) => amplitude(b.getChannelData(ch), r, hz, t0 * r, t1 * r);
    const sl = [amp(stereo, 0, 880, 0.5, 1.5), amp(stereo, 0, 880, 2.1, 2.9), amp(stereo, 0, 880, 3.5, 4.5), amp(stereo, 1, 220, 2.1, 2.9)];
    c.add("stereo: vocals at half level, silent inside the muted range, back after it", Math.abs(sl[0]! / sl[3]! - 0.5) < 0.05 &&
      sl[1]! < 0.002 && Math.abs(sl[2]! / sl[3]! - 0.5) < 0.05, sl);
    const left = [amp(split, 0, 880, 0.5, 1.5), amp(split, 0, 880, 2.1, 2.9), amp(split, 0, 220, 0.5, 1.5)];
    const right = [amp(split, 1, 880, 0.5, 1.5), amp(split, 1, 880, 2.1, 2.9), amp(split, 1, 220, 0.5, 1.5)];
    c.add("Karaoke L/R: no vocals on the left, the accompaniment there", left[0]! < 0.002 && left[1]! < 0.002 && left[2]! > 0.3, left);
    c.add("Karaoke L/R: full vocals on the right, inside the muted range too", right[0]! > 0.3 && Math.abs(right[1]! / right[0]! - 1) < 0.02 && right[2]! > 0.3, right);
    const peak = Math.max(...[0, 1].map((ch) => split.getChannelData(ch).reduce((m, v) => Math.max(m, Math.abs(v)), 0)));
    c.add("the limiter keeps the sum near −1 dB", peak < 1, peak);
  } finally {
    mixer.unload();
  }

  // A seek into the middle of a muted range: silent until its end, back within 15 ms.
  const ctx = new OfflineAudioContext(1, 44100, 44100);
  const one = ctx.createConstantSource();
  const gain = ctx.createGain();
  one.connect(gain).connect(ctx.destination);
  scheduleVocalGain(gain.gain, 0.8, [{ start: 1, end: 2 }], 1.5, 0);
  one.start(0);
  const g = (await ctx.startRendering()).getChannelData(0);
  const at = (t: number) => g[Math.round(t * 44100)]!;
  const heard = [at(0.1), at(0.499), at(0.5 + RAMP / 2), at(0.5 + RAMP + 0.001), at(0.9)];
  c.add("seeking into a muted range: silent until it ends, back within 15 ms", heard[0] === 0 && heard[1] === 0 &&
    Math.abs(heard[2]! - 0.4) < 0.02 && Math.abs(heard[3]! - 0.8) < 1e-6 && Math.abs(heard[4]! - 0.8) < 1e-6, heard);
  return c.list;
}

/** M4A through the engine's AAC encoder, read back; where there is none, the clear failure. */
export async function m4aChecks(): Promise<{ checks: Check[]; blob: Blob | null }> {
  const c = new Checks();
  const rate = 44100;
  const tone = (hz: number) => Float32Array.from({ length: rate * 12 }, (_, i) => 0.4 * Math.sin((2 * Math.PI * hz * i) / rate));
  const buffer: SampleBuffer = { numberOfChannels: 2, length: rate * 12, sampleRate: rate, getChannelData: (ch) => (ch ? right : left) };
  const left = tone(220);
  const right = tone(880);
  const progress: number[] = [];
  const { canEncodeAudio } = await import("mediabunny");
  const can = await canEncodeAudio("aac", { numberOfChannels: 2, sampleRate: rate });
  try {
    const blob = await encodeM4a(buffer, (p) => progress.push(p));
    c.add("the engine has an AAC encoder", can, { can });
    c.add("an M4A blob with progress per 10 s", blob.type === "audio/mp4" && progress.join() === "0,0.8333333333333334", progress);
    const head = new TextDecoder().decode(new Uint8Array(await blob.slice(0, 64).arrayBuffer()));
    const moov = new TextDecoder("latin1").decode(new Uint8Array(await blob.arrayBuffer()));
    c.add("its index comes before the media data", head.includes("ftyp") && moov.indexOf("moov") < moov.indexOf("mdat"), [moov.indexOf("moov"), moov.indexOf("mdat")]);
    const back = await decodeAudioFile(blob);
    const l = amplitude(back.getChannelData(0), back.sampleRate, 220, back.sampleRate * 2, back.sampleRate * 10);
    const r = amplitude(back.getChannelData(1), back.sampleRate, 880, back.sampleRate * 2, back.sampleRate * 10);
    c.add("it decodes back: 12 s, both channels in place", Math.abs(back.length / back.sampleRate - 12) < 0.1 && l > 0.3 && r > 0.3,
      { seconds: back.length / back.sampleRate, l, r, kbit: (blob.size * 8) / 12 / 1000 });
    return { checks: c.list, blob };
  } catch (err) {
    const message = err instanceof Error ? err.message : String(err);
    c.add("without an AAC encoder the export fails with a clear message", !can && message === NO_AAC_ENCODER, { can, message });
    return { checks: c.list, blob: null };
  }
}

/** Seconds each heavy step takes on a song (with stems from the same file). */
export async function benchAudio(song: Blob): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  const time = async <T>(name: string, run: () => Promise<T> | T): Promise<T> => {
    const t0 = performance.now();
    const value = await run();
    out[name] = Number(((performance.now() - t0) / 1000).toFixed(3));
    return value;
  };
  const analysis = await time("analysis_s", () => analyseAudio(song));
  out.song_s = Number(analysis.duration.toFixed(2));
  const mixer = new StemMixer();
  try {
    await time("stems_load_s", () => mixer.load(song, song));
    const mix = await time("mixdown_s", () => mixer.mixdown(0.7, [{ start: 10, end: 20 }, { start: 60, end: 70 }], false));
    const wav = await time("wav_s", () => encodeWav(mix));
    out.wav_mb_per_s = Number((wav.size / 1e6 / Math.max(out.wav_s!, 1e-3)).toFixed(0));
    try {
      await time("m4a_s", () => encodeM4a(mix));
      out.m4a_x_realtime = Number((analysis.duration / out.m4a_s!).toFixed(1));
    } catch {
      out.m4a_x_realtime = 0;
    }
  } finally {
    mixer.unload();
  }
  return out;
}

/**
 * The "Karaoke L/R" mix of stems saved through the page's own export (the
 * bridge's saveDownload), vocals at 0.6 with a muted range 2–3 s; with
 * `m4a`, also the stereo mix as M4A (Duet-mix.m4a).
 */
export async function karaokeExportChecks(acc: Blob, voc: Blob, m4a = false): Promise<{ checks: Check[]; saved: string[] }> {
  const c = new Checks();
  const { exportAudioFile, audioExportNotice } = await import("../lib/audio/export-audio");
  const { pageAudioExportEnv } = await import("../lib/audio/export-env");
  const { stemMixer } = await import("../lib/audio/mixer");
  const saved: string[] = [];
  await stemMixer.load(acc, voc);
  try {
    const project = {
      name: "Duet", audioTrack: "instrumental" as const, stems: { instrumental: "a", vocals: "v" },
      vocals: { level: 0.6, mutes: [{ start: 2, end: 3 }] },
    };
    let paused = 0;
    const result = await exportAudioFile(
      { project, source: "mix", format: "wav", split: true, stemsReady: true, song: acc },
      pageAudioExportEnv(() => paused++),
    );
    saved.push(result.path ?? "");
    const notice = audioExportNotice(result);
    c.add("the Karaoke L/R mix is saved as Duet-karaoke-lr.wav", result.label === "karaoke-lr" && result.fileName === "Duet-karaoke-lr.wav" &&
      !!result.path?.endsWith("/Duet-karaoke-lr.wav") && paused === 1, { path: result.path, fileName: result.fileName });
    c.add("its notice", notice.title === "Saved karaoke-lr audio to Downloads" && notice.description === `Duet-karaoke-lr.wav · ${(result.size / 1e6).toFixed(1)} MB`, notice);
    c.add("a 16-bit stereo WAV of 6 s", result.blob.type === "audio/wav" && result.size === 44 + 6 * 44100 * 4, result.size);
    if (m4a) {
      const progress: number[] = [];
      const mix = await exportAudioFile(
        { project, source: "mix", format: "m4a", split: false, stemsReady: true, song: acc, onProgress: (p) => progress.push(p) },
        pageAudioExportEnv(),
      );
      saved.push(mix.path ?? "");
      c.add("the stereo mix is saved as Duet-mix.m4a", mix.fileName === "Duet-mix.m4a" && mix.blob.type === "audio/mp4" &&
        progress.join() === "0,0", { fileName: mix.fileName, progress });
    }
  } finally {
    stemMixer.unload();
  }
  return { checks: c.list, saved };
}

/**
 * Milliseconds of each stage of a song's analysis, run here one after the
 * other (the worker runs the same code), and the worker's whole run.
 */
export async function analysisStages(song: Blob): Promise<Record<string, number>> {
  const { analyseFrames, peakEnvelope, toPcm16k } = await import("../lib/audio/analyse");
  const { eachSample, withAudioTrack } = await import("../lib/audio/decoded");
  const { out, time } = stageTimer();
  await time("worker_ms", () => analyseAudio(song));
  const { ALL_FORMATS, BlobSource, EncodedPacketSink, Input } = await import("mediabunny");
  await time("packets_via_blob_reads_ms", async () => {
    const input = new Input({ source: new BlobSource(song), formats: ALL_FORMATS });
    try {
      for await (const packet of new EncodedPacketSink((await input.getPrimaryAudioTrack())!).packets()) void packet;
    } finally {
      input.dispose();
    }
  });
  await time("read_whole_ms", () => song.arrayBuffer());
  const { readBlob } = await import("../lib/audio/read-blob");
  await time("read_in_slices_ms", () => readBlob(song));
  await time("read_stream_ms", async () => {
    const reader = song.stream().getReader();
    while (!(await reader.read()).done);
  });
  const inMemory = new Blob([await song.arrayBuffer()]);
  await time("read_whole_again_ms", () => inMemory.arrayBuffer());
  await time("packets_from_memory_ms", async () => {
    const { BufferSource } = await import("mediabunny");
    const input = new Input({ source: new BufferSource(await inMemory.arrayBuffer()), formats: ALL_FORMATS });
    const t0 = performance.now();
    try {
      for await (const packet of new EncodedPacketSink((await input.getPrimaryAudioTrack())!).packets()) void packet;
    } finally {
      input.dispose();
      out.packets_only_ms = Math.round(performance.now() - t0);
    }
  });
  await time("toolkit_decoder_only_ms", () => withAudioTrack(song, (track) => eachSample(track, () => {})));
  await time("decode_via_toolkit_decoder_ms", () => decodeMono(song, false));
  const mono = await time("decode_ms", () => decodeMono(song));
  await time("frames_ms", () => analyseFrames(mono.samples, mono.rate, mono.duration));
  await time("peaks_ms", () => peakEnvelope(mono.samples, mono.rate, mono.duration));
  await time("pcm16k_ms", () => toPcm16k(mono.samples, mono.rate));
  return out;
}

/** What each analysis worker started while `run` runs was given: "bytes", "file" or "samples". */
async function analysisPosts(run: () => Promise<unknown>): Promise<string[]> {
  const posted: string[] = [];
  const Original = globalThis.Worker;
  globalThis.Worker = class extends Original {
    override postMessage(message: unknown, transfer?: Transferable[] | StructuredSerializeOptions) {
      posted.push(message instanceof ArrayBuffer ? "bytes" : message instanceof Blob ? "file" : "samples");
      super.postMessage(message, transfer as Transferable[]);
    }
  };
  try {
    await run();
  } finally {
    globalThis.Worker = Original;
  }
  return posted;
}
