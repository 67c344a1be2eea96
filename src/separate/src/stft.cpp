/*
 * Turns a chunk of samples into windowed spectra and back with FFTW, using a window and window sum
 * that the caller passes in. Both directions work on 16 frames at a time through the same scratch
 * buffers, so calls on one Transform must not overlap. Synthesis divides by the sum from
 * window_sum, which has to be built from the same window.
 */
#include "stft.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace separate::stft {

std::vector<float> hann_window() {
  std::vector<float> w(kFftSize);
  for (std::size_t i = 0; i < kFftSize; ++i) {
    // Dividing by kFftSize, not kFftSize - 1, makes the window periodic: w[0] is 0 and the peak of
    // 1 falls at i = 2,560.
    const double x = (static_cast<double>(i) * 2.0 * std::numbers::pi) / static_cast<double>(kFftSize);
    w[i] = static_cast<float>(0.5 - 0.5 * std::cos(x));
  }
  return w;
}

std::size_t reflect(std::ptrdiff_t j, std::size_t len) {
  auto r = static_cast<std::size_t>(j < 0 ? -j : j);
  // Folds back once, so j may lie at most len - 1 outside either end.
  if (r >= len) r = 2 * len - 2 - r;
  return r;
}

std::vector<float> window_sum(std::span<const float> window) {
  std::vector<float> sum(kSpan, 0.0f);
  for (std::size_t t = 0; t < kFrames; ++t) {
    for (std::size_t i = 0; i < kFftSize; ++i) sum[t * kHop + i] += window[i] * window[i];
  }
  return sum;
}

static_assert(kBinStride >= kBinCount && kBinStride * sizeof(fftw::Complex) % 64 == 0);

Transform::Transform()
    : forward_(kFftSize),
      inverse_(kFftSize),
      frame_(kFftSize),
      bins_(kGroup * kBinStride),
      overlap_add_(kSpan) {}

void Transform::analyse(std::span<const float> chunk, std::span<const float> window, Planes out) {
  static_assert(kFrames % kGroup == 0);
  const float* x = chunk.data();
  for (std::size_t t0 = 0; t0 < kFrames; t0 += kGroup) {
    for (std::size_t g = 0; g < kGroup; ++g) {
      const std::size_t t = t0 + g;
      // Frame 0 starts at -2,560 and frame 3 at 512, so frames 0 to 2 take the mirrored path, as
      // do 253 to 255.
      const auto first = static_cast<std::ptrdiff_t>(t * kHop) - static_cast<std::ptrdiff_t>(kHalf);
      // Only the first and last frames reach past the chunk's ends.
      if (first >= 0 && static_cast<std::size_t>(first) + kFftSize <= kChunkLen) {
        const float* src = x + first;
        for (std::size_t i = 0; i < kFftSize; ++i) frame_[i] = src[i] * window[i];
      } else {
        for (std::size_t i = 0; i < kFftSize; ++i) {
          frame_[i] = x[reflect(first + static_cast<std::ptrdiff_t>(i), kChunkLen)] * window[i];
        }
      }
      forward_(frame_.data(), bins_.data() + g * kBinStride);
    }
    for (std::size_t f = 0; f < kBins; ++f) {
      float* re = out.re + f * out.stride + t0;
      float* im = out.im + f * out.stride + t0;
      for (std::size_t g = 0; g < kGroup; ++g) {
        const fftw::Complex v = bins_[g * kBinStride + f];
        re[g] = v.real();
        im[g] = v.imag();
      }
    }
  }
}

void Transform::synthesise(ConstPlanes in, std::span<const float> window, std::span<const float> sum,
                           std::span<float> out) {
  std::fill(overlap_add_.begin(), overlap_add_.end(), 0.0f);
  // FFTW's inverse is unnormalised; dividing by 5,120 restores the input level.
  const float scale = static_cast<float>(kFftSize);
  for (std::size_t t0 = 0; t0 < kFrames; t0 += kGroup) {
    for (std::size_t f = 0; f < kBins; ++f) {
      const float* re = in.re + f * in.stride + t0;
      const float* im = in.im + f * in.stride + t0;
      for (std::size_t g = 0; g < kGroup; ++g) bins_[g * kBinStride + f] = {re[g], im[g]};
    }
    for (std::size_t g = 0; g < kGroup; ++g) {
      fftw::Complex* bins = bins_.data() + g * kBinStride;
      // The planes carry no bins from 2,048 up, and the buffer may hold old values there, so they
      // are zeroed. A real signal also needs a real bin 0.
      std::fill(bins + kBins, bins + kBinCount, fftw::Complex{});
      bins[0] = {bins[0].real(), 0.0f};
      inverse_(bins, frame_.data());
      float* acc = overlap_add_.data() + (t0 + g) * kHop;
      for (std::size_t i = 0; i < kFftSize; ++i) acc[i] += frame_[i] / scale * window[i];
    }
  }
  for (std::size_t i = 0; i < kChunkLen; ++i) {
    // The offset skips the leading padding; the floor keeps a tiny window sum from causing a
    // division by zero.
    out[i] = overlap_add_[i + kHalf] / std::max(sum[i + kHalf], 1e-11f);
  }
}

}  // namespace separate::stft
