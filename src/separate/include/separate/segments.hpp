#pragma once
// The arithmetic of segment-wise separation, apart from the network: where
// each 15-second segment's window starts and ends, how it is padded and cut
// into chunks, which part of its output it keeps, and how the two stems are
// finished (compensation gain, vocal residual, joint peak limit).
#include <cstddef>
#include <vector>

#include "separate/audio.hpp"

namespace separate {

struct SegmentPlan {
  std::size_t start;      // s: k · 661,500
  std::size_t from;       // a: s − 44,100 (0 for the first segment)
  std::size_t to;         // b: min(s + 705,600, n)
  std::size_t padding;    // p: zeros after the window, 1 to 256,000
  std::size_t chunks;     // C = (L + p) / 256,000
  std::size_t keep_from;  // of the segment's output: 44,100, 0 for the first
  std::size_t keep_to;    // L − 44,100, or L for the last

  std::size_t length() const noexcept { return to - from; }
};

// The segments of a song of n frames, in order (none for n = 0).
std::vector<SegmentPlan> plan_segments(std::size_t n);

// Scales the instrumental stem by the compensation gain, sets the vocals to
// the mix minus it (in the mix's buffers, which it returns), and scales both
// stems by 0.99 / peak when their joint peak exceeds 0.99. instrumental must
// be as long as the mix.
Stereo finish_stems(Stereo mix, Stereo& instrumental, float compensation);

}  // namespace separate
