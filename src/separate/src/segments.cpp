/*
 * Plans the overlapping windows a song is separated in, and turns the gathered instrumental
 * estimate into the final pair of stems. Each window carries context that is dropped again, so the
 * kept ranges join without gap or overlap.
 */
#include "separate/segments.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "separate/separator.hpp"

namespace separate {

std::vector<SegmentPlan> plan_segments(std::size_t n) {
  constexpr std::size_t kTrim = Separator::kFftSize / 2;
  constexpr std::size_t kStep = Separator::kChunkLen - Separator::kFftSize;  // 256,000
  static_assert(kTrim * 2 + kStep == Separator::kChunkLen);
  constexpr std::size_t kReach = kSegmentLen + kSegmentContext;  // 705,600
  std::vector<SegmentPlan> plans;
  for (std::size_t s = 0; s < n; s += kSegmentLen) {
    SegmentPlan p{};
    p.start = s;
    p.from = s == 0 ? 0 : s - kSegmentContext;
    p.to = std::min(s + kReach, n);
    const std::size_t length = p.to - p.from;
    // Ranges from 1 to kStep: an exact multiple still gains a whole step. A length of 705,600
    // leaves 193,600, so padding is 62,400 and chunks is 3.
    p.padding = kStep - length % kStep;
    p.chunks = (length + p.padding) / kStep;
    const bool last = s + kReach >= n;
    p.keep_from = s == 0 ? 0 : kSegmentContext;
    // The right context is dropped because the next segment covers it; the last has no successor.
    p.keep_to = last ? length : length - kSegmentContext;
    plans.push_back(p);
    if (last) break;
  }
  return plans;
}

Stereo finish_stems(Stereo mix, Stereo& instrumental, float compensation) {
  const std::size_t n = mix.frames();
  Stereo vocals = std::move(mix);
  float peak = 0.0f;
  const auto finish = [&](std::vector<float>& inst, std::vector<float>& voc) {
    for (std::size_t i = 0; i < n; ++i) {
      inst[i] *= compensation;
      // Subtracts the already compensated value, so both stems add up to the mix.
      voc[i] -= inst[i];
      peak = std::max({peak, std::fabs(inst[i]), std::fabs(voc[i])});
    }
  };
  finish(instrumental.left, vocals.left);
  finish(instrumental.right, vocals.right);
  if (peak > kPeakLimit) {
    // One factor for all four channels keeps their balance.
    const float factor = kPeakLimit / peak;
    for (auto* channel : {&instrumental.left, &instrumental.right, &vocals.left, &vocals.right}) {
      for (float& v : *channel) v *= factor;
    }
  }
  return vocals;
}

}  // namespace separate
