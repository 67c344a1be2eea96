// For benchmarks only: the analysis worker's steps on one song file, timed
// one by one inside a worker (reading the file whole, in slices and as a
// stream, decoding packet by packet and in place as the analysis does, each
// stage of the analysis), answered as milliseconds.
import { analyseFrames, peakEnvelope, toPcm16k } from "./analyse";
import { decodeMono } from "./decode-mono";
import { readBlob } from "./read-blob";
import { stageTimer } from "./stage-timer";

self.onmessage = async (event: MessageEvent<Blob>) => {
  const song = event.data;
  const { out, time } = stageTimer();
  try {
    await time("read_whole_ms", () => song.arrayBuffer());
    const bytes = await time("read_slices_ms", () => readBlob(song));
    await time("read_slices_4mib_x16_ms", () => readBlob(song, 4 * 2 ** 20, 16));
    await time("read_slices_16mib_x4_ms", () => readBlob(song, 16 * 2 ** 20, 4));
    await time("read_stream_ms", async () => {
      const reader = song.stream().getReader();
      while (!(await reader.read()).done);
    });
    const mono = await time("decode_in_place_ms", () => decodeMono(bytes));
    await time("decode_packets_ms", () => decodeMono(new Blob([bytes])));
    await time("decode_in_place_again_ms", () => decodeMono(bytes));
    await time("frames_ms", () => analyseFrames(mono.samples, mono.rate, mono.duration));
    await time("peaks_ms", () => peakEnvelope(mono.samples, mono.rate, mono.duration));
    await time("pcm16k_ms", () => toPcm16k(mono.samples, mono.rate));
    self.postMessage({ ok: true, times: out });
  } catch (err) {
    self.postMessage({ ok: false, error: String(err), times: out });
  }
};
