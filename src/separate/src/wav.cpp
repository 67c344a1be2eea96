// Stereo floats to a 16-bit PCM WAV file: the 44-byte header, then the frames.
#include <algorithm>
#include <bit>
#include <cstring>

#include "separate/audio.hpp"
#include "vnk/large_pages.hpp"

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
// Everything stays exact in float: the product is rounded as a float, its
// whole part and fraction are exact, and the fraction alone decides the
// rounding. Branch-free, so that the loops below vectorise.
inline std::int16_t to_pcm16(float x) {
  float clamped = std::min(std::max(x, -1.0f), 1.0f);
  clamped = x == x ? clamped : 0.0f;
  const float scaled = clamped * 32767.0f;
  const auto whole = static_cast<std::int32_t>(scaled);
  const float fraction = scaled - static_cast<float>(whole);
  return static_cast<std::int16_t>(whole + (fraction >= 0.5f ? 1 : 0) - (fraction <= -0.5f ? 1 : 0));
}

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::size_t frames) {
  const auto data_bytes = static_cast<std::uint32_t>(4 * frames);
  std::array<std::uint8_t, kWavHeaderBytes> header{};
  std::uint8_t* h = header.data();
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
  return header;
}

void write_pcm16(std::span<const float> left, std::span<const float> right, std::uint8_t* out) {
  const std::size_t n = left.size();
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::size_t kRun = 1024;
    std::int16_t pairs[2 * kRun];
    for (std::size_t at = 0; at < n; at += kRun) {
      const std::size_t m = std::min(kRun, n - at);
      const float* l = left.data() + at;
      const float* r = right.data() + at;
      for (std::size_t i = 0; i < m; ++i) {
        pairs[2 * i] = to_pcm16(l[i]);
        pairs[2 * i + 1] = to_pcm16(r[i]);
      }
      std::memcpy(out + 4 * at, pairs, 4 * m);
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      put_u16(out + 4 * i, static_cast<std::uint16_t>(to_pcm16(left[i])));
      put_u16(out + 4 * i + 2, static_cast<std::uint16_t>(to_pcm16(right[i])));
    }
  }
}

std::vector<std::uint8_t> encode_wav(std::span<const float> left, std::span<const float> right) {
  const std::size_t n = left.size();
  std::vector<std::uint8_t> out;
  out.reserve(kWavHeaderBytes + 4 * n);
  vnk::prefer_large_pages(out.data(), out.capacity());
  out.resize(kWavHeaderBytes + 4 * n);
  const auto header = wav_header(n);
  std::copy(header.begin(), header.end(), out.begin());
  write_pcm16(left, right.first(n), out.data() + kWavHeaderBytes);
  return out;
}

}  // namespace separate
