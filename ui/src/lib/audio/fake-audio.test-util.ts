// A stand-in for Web Audio in unit tests: nodes remember how they are wired
// and configured, sources how they were started, and the clock moves only
// when a test moves it.
import { planarBuffer, type SampleBuffer } from "./samples";

export class FakeParam {
  value: number;
  events: string[] = [];
  constructor(value = 1) {
    this.value = value;
  }
  cancelScheduledValues(t: number) {
    this.events = [];
    this.events.push(`cancel ${t}`);
  }
  setValueAtTime(v: number, t: number) {
    this.events.push(`set ${v} @${Number(t.toFixed(4))}`);
  }
  linearRampToValueAtTime(v: number, t: number) {
    this.events.push(`ramp ${v} @${Number(t.toFixed(4))}`);
  }
}

export class FakeNode {
  links: { to: FakeNode; output: number; input: number }[] = [];
  channelCount = 2;
  channelCountMode = "max";
  channelInterpretation = "speakers";
  constructor(readonly kind: string, readonly ctx: FakeContext) {}
  connect(to: FakeNode, output = 0, input = 0) {
    this.links.push({ to, output, input });
    return to;
  }
  disconnect() {
    this.links = [];
  }
}

export class FakeGain extends FakeNode {
  gain = new FakeParam(1);
}

export class FakeCompressor extends FakeNode {
  threshold = new FakeParam(-24);
  knee = new FakeParam(30);
  ratio = new FakeParam(12);
  attack = new FakeParam(0.003);
  release = new FakeParam(0.25);
}

export class FakeSource extends FakeNode {
  buffer: SampleBuffer | null = null;
  onended: (() => void) | null = null;
  started: [number, number] | null = null;
  stopped = false;
  start(when = 0, offset = 0) {
    this.started = [when, offset];
  }
  stop() {
    if (!this.started) throw new Error("InvalidStateError");
    this.stopped = true;
  }
  /** The platform's end of playback. */
  finish() {
    this.onended?.();
  }
}

export const fakeBuffer = (seconds: number, rate = 44100, channels = 2): SampleBuffer & { duration: number } => ({
  ...planarBuffer(Array.from({ length: channels }, () => new Float32Array(Math.round(seconds * rate))), rate),
  duration: Math.round(seconds * rate) / rate,
});

export class FakeContext {
  currentTime = 0;
  state = "running";
  closed = false;
  destination = new FakeNode("destination", this);
  sources: FakeSource[] = [];
  gains: FakeGain[] = [];
  merger: FakeNode | null = null;
  /** Seconds of stem per decoded blob size, or a failure. */
  decode: (bytes: ArrayBuffer) => Promise<SampleBuffer> = async (bytes) => fakeBuffer(bytes.byteLength);
  createGain() {
    const g = new FakeGain("gain", this);
    this.gains.push(g);
    return g;
  }
  createBufferSource() {
    const s = new FakeSource("source", this);
    this.sources.push(s);
    return s;
  }
  createDynamicsCompressor() {
    return new FakeCompressor("compressor", this);
  }
  createChannelMerger(inputs: number) {
    this.merger = new FakeNode(`merger ${inputs}`, this);
    return this.merger;
  }
  decodeAudioData(bytes: ArrayBuffer) {
    return this.decode(bytes);
  }
  async resume() {
    this.state = "running";
  }
  async close() {
    this.closed = true;
    this.state = "closed";
  }
}
