// What the analysis worker learns about a song, and the levels at one time.
// Every array is a 32-bit float array; frame k stands for time k / 30 s.
export interface AudioAnalysis {
  duration: number;
  frames: number;
  bars: Float32Array; // frames × 64 band levels, lowest band first
  bass: Float32Array;
  kick: Float32Array;
  shake: Float32Array;
  strikes: Float32Array; // seconds, ascending
  peaks: Float32Array; // largest |sample| per 10 ms, normalized
  pcm16k: Float32Array; // the mono mix at 16 kHz
}

export interface FrameLevels {
  bars: Float32Array; // 64
  bass: number;
  kick: number;
  shake: number;
}

export const FRAME_RATE = 30;
export const BANDS = 64;
