import { afterEach, describe, expect, it, vi } from "vitest";
import { encodeSamples, encoderConfig, encodingRate, isPlatformAudioCodec, packetSeconds } from "./platform-encoder";
import { interleavedChunk, planarBuffer } from "./samples";

describe("the platform encoder's settings", () => {
  it.each([
    ["aac", 44100, true, 44100, "mp4a.40.2"],
    ["opus", 44100, true, 48000, "opus"],
    ["opus", 48000, true, 48000, "opus"],
    ["vorbis", 22050, true, 22050, "vorbis"],
    ["pcm-s16", 44100, false, null, null],
    ["toString", 44100, false, null, null],
  ] as const)("%s at %i Hz", (codec, rate, platform, encodedAt, codecString) => {
    expect(isPlatformAudioCodec(codec)).toBe(platform);
    if (!isPlatformAudioCodec(codec)) return;
    expect(encodingRate(codec, rate)).toBe(encodedAt);
    expect(encoderConfig(codec, 2, encodedAt!, 128000)).toEqual({ codec: codecString, numberOfChannels: 2, sampleRate: encodedAt, bitrate: 128000 });
  });

  it("interleaves a range of frames, channel by channel within each frame", () => {
    const buffer = planarBuffer([Float32Array.of(0, 1, 2, 3), Float32Array.of(10, 11, 12, 13)], 8000);
    expect(Array.from(interleavedChunk(buffer, 1, 2))).toEqual([1, 11, 2, 12]);
    expect(Array.from(interleavedChunk(buffer, 3, 1))).toEqual([3, 13]);
  });
});

/**
 * A stand-in WebCodecs: the encoder emits one chunk per AudioData, holding
 * its first sample, or the packets `split` makes of it.
 */
type Split = (frames: number, rate: number) => { timestamp: number; duration: number }[];
function fakeCodecs(fail = false, split?: Split) {
  const seen: { frames: number; channels: number; rate: number; timestamp: number; format: string; data: number[] }[] = [];
  class FakeChunk {
    constructor(readonly type: string, readonly timestamp: number, readonly duration: number, readonly bytes: Uint8Array) {}
    get byteLength() {
      return this.bytes.length;
    }
    copyTo(into: Uint8Array) {
      into.set(this.bytes);
    }
  }
  class FakeAudioData {
    constructor(readonly init: AudioDataInit & { data: Float32Array }) {}
    close() {}
  }
  class FakeEncoder {
    state = "unconfigured";
    constructor(private readonly cb: { output: (chunk: FakeChunk, meta?: unknown) => void; error: (e: Error) => void }) {}
    configure() {
      this.state = "configured";
    }
    encode(audio: FakeAudioData) {
      const { numberOfFrames, numberOfChannels, sampleRate, timestamp, format, data } = audio.init;
      seen.push({ frames: numberOfFrames, channels: numberOfChannels, rate: sampleRate, timestamp, format, data: Array.from(data.subarray(0, 4)) });
      if (fail) return this.cb.error(new Error("encoder broke"));
      const first = seen.length === 1;
      const stamps = split?.(numberOfFrames, sampleRate) ?? [{ timestamp, duration: (numberOfFrames / sampleRate) * 1e6 }];
      const chunks = stamps.map((t) => new FakeChunk("key", t.timestamp, t.duration, Uint8Array.of(seen.length)));
      queueMicrotask(() => chunks.forEach((c, i) => this.cb.output(c, first && i === 0 ? { decoderConfig: { codec: "opus" } } : undefined)));
    }
    async flush() {}
    close() {
      this.state = "closed";
    }
  }
  vi.stubGlobal("AudioEncoder", FakeEncoder);
  vi.stubGlobal("AudioData", FakeAudioData);
  vi.stubGlobal("EncodedAudioChunk", FakeChunk);
  vi.stubGlobal("EncodedVideoChunk", class {});
  return seen;
}

function fakeTrack() {
  const packets: { timestamp: number; duration: number; meta: unknown }[] = [];
  return { packets, closed: 0, add: async (p: { timestamp: number; duration: number }, meta?: unknown) => void packets.push({ timestamp: p.timestamp, duration: p.duration, meta }), close() { this.closed++; } };
}

describe("encodeSamples", () => {
  afterEach(() => vi.unstubAllGlobals());
  const rate = 1000;
  const ramp = (n: number, base: number) => Float32Array.from({ length: n }, (_, i) => base + i);

  it.each([
    ["25 s in 10 s chunks", 25_000, [0, 10_000, 20_000], [10_000, 10_000, 5_000]],
    ["exactly 10 s: one chunk", 10_000, [0], [10_000]],
    ["a short buffer", 7, [0], [7]],
  ] as const)("%s, interleaved f32, every packet handed on and the track closed", async (_, length, starts, sizes) => {
    const seen = fakeCodecs();
    const track = fakeTrack();
    const progress: number[] = [];
    const buffer = planarBuffer([ramp(length, 0), ramp(length, 0.5)], rate);
    const done = await encodeSamples(buffer, encoderConfig("vorbis", 2, rate), track as never, { onProgress: (f) => progress.push(f) });
    expect(done).toBe(true);
    expect(seen.map((s) => s.timestamp)).toEqual(starts.map((f) => (f / rate) * 1e6));
    expect(seen.map((s) => s.frames)).toEqual(sizes);
    expect(seen.every((s) => s.format === "f32" && s.channels === 2 && s.rate === rate)).toBe(true);
    expect(seen.map((s) => s.data.slice(0, 2))).toEqual(starts.map((f) => [f, f + 0.5]));
    expect(track.packets.map((p) => p.timestamp)).toEqual(starts.map((f) => f / rate));
    expect(track.packets[0]!.meta).toEqual({ decoderConfig: { codec: "opus" } });
    expect(track.closed).toBe(1);
    expect(progress).toEqual(starts.map((f) => f / length));
  });

  it("stops at an abort, leaving the track open", async () => {
    fakeCodecs();
    const track = fakeTrack();
    const controller = new AbortController();
    controller.abort();
    const done = await encodeSamples(planarBuffer([ramp(100, 0)], rate), encoderConfig("aac", 1, rate), track as never, { signal: controller.signal });
    expect([done, track.closed, track.packets.length]).toEqual([false, 0, 0]);
  });

  it.each([
    ["an encoder error", true, encoderConfig("aac", 1, rate), "encoder broke"],
    ["samples at another rate than the encoder's", false, encoderConfig("opus", 1, 48000), "samples at 1000 Hz × 1 do not fit the encoder's 48000 Hz × 1"],
  ] as const)("fails on %s without closing the track", async (_, fail, config, message) => {
    fakeCodecs(fail);
    const track = fakeTrack();
    await expect(encodeSamples(planarBuffer([ramp(100, 0)], rate), config, track as never)).rejects.toThrow(message);
    expect(track.closed).toBe(0);
  });

  // WebKitGTK's AAC encoder stamped every packet of a 30 s song at −6080 s.
  it.each([
    ["AAC", "aac", 44100, 20_000, 1024 / 44100],
    ["Opus with a valid frame length", "opus", 48000, 20_000, 0.02],
    ["Opus with a nonsense length", "opus", 48000, 7, 0.02],
  ] as const)("counts packet times from their lengths, not the encoder's stamps: %s", async (_, codec, packetRate, reportedUs, seconds) => {
    const perPacket = Math.round(seconds * packetRate);
    fakeCodecs(false, (frames) => Array.from({ length: Math.ceil(frames / perPacket) }, () => ({ timestamp: -6080e6, duration: reportedUs })));
    const track = fakeTrack();
    const length = packetRate * 25;
    await encodeSamples(planarBuffer([new Float32Array(length)], packetRate), encoderConfig(codec, 1, packetRate), track as never);
    const times = track.packets.map((p) => p.timestamp);
    expect(times.length).toBeGreaterThan(1000);
    times.forEach((t, i) => expect(t).toBeCloseTo(i * seconds, 9));
    expect(track.packets.every((p) => Math.abs(p.duration - seconds) < 1e-12)).toBe(true);
    expect(times.at(-1)! + seconds).toBeGreaterThan(25 - 1e-9);
  });
});

describe("packetSeconds", () => {
  it.each([
    ["mp4a.40.2", 48000, null, 1024 / 48000],
    ["mp3", 44100, 99, 1152 / 44100],
    ["mp3", 22050, null, 576 / 22050],
    ["opus", 48000, 60000, 0.06],
    ["opus", 48000, -1, 0.02],
    ["vorbis", 44100, 23220, 0.02322],
    ["flac", 44100, null, 0],
  ] as const)("%s at %i Hz, reported %s µs → %f s", (codec, rate, reported, seconds) => {
    expect(packetSeconds(codec, rate, reported)).toBeCloseTo(seconds, 12);
  });
});
