// A helper of the analysis worker: the raw band levels of one run of frames
// from its piece of the song, answered with the levels transferred.
import { bandLevels } from "./analyse";
import type { FramesJob } from "./frames-across";

self.onmessage = (event: MessageEvent<FramesJob>) => {
  const { samples, rate, from, to, offset, length } = event.data;
  const levels = bandLevels(samples, rate, from, to, offset, length);
  self.postMessage(levels, { transfer: [levels.buffer] });
};
