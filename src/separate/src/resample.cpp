// The song's samples at their own rate to 44,100 Hz, block by block.
#include <algorithm>
#include <array>

#include "separate/audio.hpp"
#include "separate/resampler.hpp"

namespace separate {

inline constexpr std::size_t kResampleBlock = 4096;
inline constexpr std::size_t kSubChunks = 2;

std::uint32_t source_rate(int declared) noexcept {
  return declared > 0 ? static_cast<std::uint32_t>(declared) : kSampleRate;
}

vnk::Expected<Stereo, SeparateError> resample_to_output(const Stereo& in, std::uint32_t rate) {
  auto made = FftResampler::make(rate, kSampleRate, kResampleBlock, kSubChunks, 2);
  if (!made) return vnk::fail(SeparateError{SeparateError::Kind::Resampler, made.error(), {}});
  FftResampler& resampler = *made;
  const std::size_t n = in.frames();
  const auto target = static_cast<std::size_t>(static_cast<std::uint64_t>(n) * kSampleRate / rate);

  std::vector<std::vector<float>> out(2);
  const std::size_t expected = target + resampler.output_delay() + 2 * resampler.fft_out() + kResampleBlock;
  for (auto& channel : out) channel.reserve(expected);
  std::array<std::vector<float>, 2> block{std::vector<float>(kResampleBlock), std::vector<float>(kResampleBlock)};
  const std::array<const std::vector<float>*, 2> source{&in.left, &in.right};
  // Zero blocks follow the song until the converter has given out the target
  // length past its delay: its units may be longer than a block (at most
  // 2^22 frames), so one zero block does not always flush it. For n = 0 a
  // single zero block is converted.
  const std::size_t wanted = target + resampler.output_delay();
  for (std::size_t i = 0;; i += kResampleBlock) {
    const std::size_t end = std::min(i + kResampleBlock, n);
    for (std::size_t c = 0; c < 2; ++c) {
      const std::size_t have = i < n ? end - i : 0;
      std::copy_n(source[c]->begin() + static_cast<std::ptrdiff_t>(std::min(i, n)), have, block[c].begin());
      std::fill(block[c].begin() + static_cast<std::ptrdiff_t>(have), block[c].end(), 0.0f);
    }
    const std::array<std::span<const float>, 2> spans{block[0], block[1]};
    resampler.process(spans, out);
    if (i >= n && out[0].size() >= wanted) break;
  }

  const std::size_t delay = std::min(resampler.output_delay(), out[0].size());
  Stereo result;
  for (std::size_t c = 0; c < 2; ++c) {
    out[c].erase(out[c].begin(), out[c].begin() + static_cast<std::ptrdiff_t>(delay));
    if (out[c].size() > target) out[c].resize(target);
  }
  result.left = std::move(out[0]);
  result.right = std::move(out[1]);
  return result;
}

}  // namespace separate
