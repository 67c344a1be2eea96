#pragma once
// The song at its own rate to 44,100 Hz as it is decoded: blocks of 4,096
// frames through the block converter, zeros after the last one until the
// converter has given everything out, its delay dropped from the front and
// the output cut to ⌊n · 44,100 / rate⌋ frames. The output goes to a sink as
// it is ready, so the song is never held at both rates.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "separate/audio.hpp"
#include "separate/resampler.hpp"

namespace separate {

inline constexpr std::size_t kResampleBlock = 4096;
inline constexpr std::size_t kSubChunks = 2;

class OutputRate {
 public:
  // Fails with the converter's message (a rate of 0, or one out of range).
  static vnk::Expected<OutputRate, SeparateError> make(std::uint32_t rate);

  // The next frames of the song, left and right of the same length.
  void push(std::span<const float> left, std::span<const float> right, StereoSink& sink);
  // The end of the song: the rest of the output.
  void finish(StereoSink& sink);

 private:
  OutputRate(FftResampler resampler, std::uint32_t rate);
  void convert(StereoSink& sink, std::uint64_t limit);

  FftResampler resampler_;
  std::uint32_t rate_;
  std::array<std::vector<float>, 2> block_;
  std::size_t filled_ = 0;   // frames in block_
  std::uint64_t taken_ = 0;  // input frames so far
  std::uint64_t made_ = 0;   // output frames the converter gave, its delay included
  std::vector<std::vector<float>> ready_;
};

}  // namespace separate
