// The timeline's lanes: where they stand (CSS pixels from its top) and their colours.

export const RULER_HEIGHT = 36;
export const LYRICS_TOP = 36;
export const LYRICS_HEIGHT = 64;
export const LINE_TITLE_HEIGHT = 20;
export const VOCALS_TOP = 100;
export const TRACK_HEIGHT = 48;

export interface LaneColors {
  background: string;
  block: string;
  text: string;
}

export const LANE_COLORS = {
  lyrics: { background: "#7B1E5A", block: "#AA317B", text: "#F9DCED" },
  audio: { background: "#004732", block: "#0DBF8A", text: "#CBFAED" },
  vocals: { background: "#0F3C8A", block: "#70A7FF", text: "#CCE0FF" },
} as const satisfies Record<string, LaneColors>;

export interface LaneLayout {
  vocalsTop: number | null;
  audioTop: number;
  height: number;
}

export function laneLayout(hasStems: boolean): LaneLayout {
  const audioTop = hasStems ? VOCALS_TOP + TRACK_HEIGHT : VOCALS_TOP;
  return { vocalsTop: hasStems ? VOCALS_TOP : null, audioTop, height: audioTop + TRACK_HEIGHT };
}
