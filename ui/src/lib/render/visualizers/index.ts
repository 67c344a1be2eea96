// The audio visualizers, each a pure function of the frame (time, levels,
// palette, size), drawn under the camera at the visualizer's opacity.
import type { FrameContext } from "../frame";

export function drawVisualizer(frame: FrameContext): void {
  void frame;
}
