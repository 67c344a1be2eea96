#include <cmath>
#include <cstring>

#include "separate/audio.hpp"

namespace separate {
namespace {

void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Clamped to [-1, 1], scaled by 32,767, halves away from zero; NaN is 0.
std::int16_t to_pcm16(float x) {
  if (std::isnan(x)) return 0;
  const float clamped = std::fmin(std::fmax(x, -1.0f), 1.0f);
  // The product is rounded as the float it is; the half is added in double,
  // where it is exact (a float just below 0.5 stays below 1).
  const double scaled = static_cast<double>(clamped * 32767.0f);
  return static_cast<std::int16_t>(scaled + (scaled >= 0.0 ? 0.5 : -0.5));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(std::span<const float> left, std::span<const float> right) {
  const std::size_t n = left.size();
  const auto data_bytes = static_cast<std::uint32_t>(4 * n);
  std::vector<std::uint8_t> out(44 + 4 * n);
  std::uint8_t* h = out.data();
  std::memcpy(h, "RIFF", 4);
  put_u32(h + 4, 36 + data_bytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_u32(h + 16, 16);
  put_u16(h + 20, 1);
  put_u16(h + 22, 2);
  put_u32(h + 24, kSampleRate);
  put_u32(h + 28, kSampleRate * 4);
  put_u16(h + 32, 4);
  put_u16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put_u32(h + 40, data_bytes);
  std::uint8_t* p = h + 44;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    put_u16(p, static_cast<std::uint16_t>(to_pcm16(left[i])));
    put_u16(p + 2, static_cast<std::uint16_t>(to_pcm16(right[i])));
  }
  return out;
}

}  // namespace separate
