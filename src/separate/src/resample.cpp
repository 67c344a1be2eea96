// The song's samples at their own rate to 44,100 Hz, block by block.
#include <algorithm>

#include "output_rate.hpp"

namespace separate {

std::uint32_t source_rate(int declared) noexcept {
  return declared > 0 ? static_cast<std::uint32_t>(declared) : kSampleRate;
}

vnk::Expected<OutputRate, SeparateError> OutputRate::make(std::uint32_t rate) {
  auto made = FftResampler::make(rate, kSampleRate, kResampleBlock, kSubChunks, 2);
  if (!made) return vnk::fail(SeparateError{SeparateError::Kind::Resampler, made.error(), {}});
  return OutputRate(std::move(*made), rate);
}

OutputRate::OutputRate(FftResampler resampler, std::uint32_t rate)
    : resampler_(std::move(resampler)), rate_(rate), ready_(2) {
  for (auto& channel : block_) channel.assign(kResampleBlock, 0.0f);
  for (auto& channel : ready_) channel.reserve(2 * resampler_.fft_out() + kResampleBlock);
}

// One block through the converter; of what it gives, the frames past its
// delay and before `limit` are handed on.
void OutputRate::convert(StereoSink& sink, std::uint64_t limit) {
  const std::array<std::span<const float>, 2> spans{block_[0], block_[1]};
  resampler_.process(spans, ready_);
  const std::size_t got = ready_[0].size();
  const std::uint64_t delay = resampler_.output_delay();
  const std::uint64_t from = std::max(made_, delay);
  const std::uint64_t to = std::min(made_ + got, limit + delay);
  made_ += got;
  if (to > from) {
    const auto skip = static_cast<std::ptrdiff_t>(from - (made_ - got));
    const auto count = static_cast<std::size_t>(to - from);
    sink.take({ready_[0].data() + skip, count}, {ready_[1].data() + skip, count});
  }
  ready_[0].clear();
  ready_[1].clear();
}

void OutputRate::push(std::span<const float> left, std::span<const float> right, StereoSink& sink) {
  taken_ += left.size();
  // Until the end, the output never runs past the target: it lags the input.
  const std::uint64_t open = UINT64_MAX / 2;
  for (std::size_t at = 0; at < left.size();) {
    const std::size_t n = std::min(kResampleBlock - filled_, left.size() - at);
    std::copy_n(left.data() + at, n, block_[0].data() + filled_);
    std::copy_n(right.data() + at, n, block_[1].data() + filled_);
    filled_ += n;
    at += n;
    if (filled_ == kResampleBlock) {
      convert(sink, open);
      filled_ = 0;
    }
  }
}

// The last block is filled up with zeros, then zero blocks follow until the
// converter has given out the target length past its delay: its units may be
// longer than a block (at most 2^22 frames), so one zero block does not
// always flush it. At least one all-zero block is converted (the only one for
// an empty song).
void OutputRate::finish(StereoSink& sink) {
  const std::uint64_t target = taken_ * kSampleRate / rate_;
  const std::uint64_t wanted = target + resampler_.output_delay();
  if (filled_ > 0) {
    for (auto& channel : block_) std::fill(channel.begin() + static_cast<std::ptrdiff_t>(filled_), channel.end(), 0.0f);
    convert(sink, target);
  }
  for (auto& channel : block_) std::fill(channel.begin(), channel.end(), 0.0f);
  do {
    convert(sink, target);
  } while (made_ < wanted);
  filled_ = 0;
}

vnk::Expected<Stereo, SeparateError> resample_to_output(const Stereo& in, std::uint32_t rate) {
  auto stage = OutputRate::make(rate);
  if (!stage) return vnk::fail(std::move(stage).error());
  StereoCollector collector;
  collector.expect(static_cast<std::uint64_t>(in.frames()) * kSampleRate / rate);
  stage->push(in.left, std::span<const float>(in.right).first(in.frames()), collector);
  stage->finish(collector);
  return std::move(collector.song);
}

}  // namespace separate
