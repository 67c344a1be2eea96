#pragma once
// The short-time transform of one chunk and its inverse, as the separation
// network sees them: 256 frames of 5,120 samples 1,024 apart, centred (2,560
// samples of mirrored padding on each side), periodic Hann window, and the
// first 2,048 of the 2,561 bins, real and imaginary parts in two planes of
// [bin][frame] floats.
#include <cstddef>
#include <span>
#include <vector>

#include "fftw.hpp"

namespace separate::stft {

inline constexpr std::size_t kFftSize = 5120;
inline constexpr std::size_t kHalf = kFftSize / 2;
inline constexpr std::size_t kBins = 2048;
inline constexpr std::size_t kBinCount = kFftSize / 2 + 1;  // what the transform yields
// Distance between two frames' bins in the group buffer: a multiple of 64
// bytes, so each frame keeps the alignment FFTW planned for.
inline constexpr std::size_t kBinStride = 2568;
inline constexpr std::size_t kFrames = 256;
inline constexpr std::size_t kHop = 1024;
inline constexpr std::size_t kChunkLen = kHop * (kFrames - 1);
inline constexpr std::size_t kSpan = kFftSize + kHop * (kFrames - 1);  // 266,240

// w[i] = 0.5 − 0.5 · cos(2π · i / 5,120), computed in double, stored as float.
std::vector<float> hann_window();

// Index j of the centred frame reflected into [0, len): −1 reads 1 and len
// reads len − 2 (the edge sample is not repeated).
std::size_t reflect(std::ptrdiff_t j, std::size_t len);

// The sum of the squared window over the 256 overlapping frames (266,240 values).
std::vector<float> window_sum(std::span<const float> window);

// One plane pair of the network's tensor: element [f][t] at f · stride + t.
struct Planes {
  float* re;
  float* im;
  std::size_t stride;
};
struct ConstPlanes {
  const float* re;
  const float* im;
  std::size_t stride;
};

class Transform {
 public:
  Transform();
  bool ok() const noexcept { return forward_.ok() && inverse_.ok(); }

  // Analysis of one channel of one chunk (kChunkLen samples) into the planes.
  void analyse(std::span<const float> chunk, std::span<const float> window, Planes out);
  // Synthesis of one channel: the inverse of each frame, windowed and
  // overlap-added, divided by the window sum, the centring padding cut off.
  // out receives kChunkLen samples.
  void synthesise(ConstPlanes in, std::span<const float> window, std::span<const float> sum, std::span<float> out);

 private:
  // Frames are transformed kGroup at a time, so that the planes are written
  // and read kGroup consecutive frames (one cache line) per bin.
  static constexpr std::size_t kGroup = 16;

  fftw::Forward forward_;
  fftw::Inverse inverse_;
  fftw::Reals frame_;
  fftw::Bins bins_;  // kGroup frames of kBinCount bins, kBinStride apart
  std::vector<float> overlap_add_;
};

}  // namespace separate::stft
