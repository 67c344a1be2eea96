#pragma once
// The two ends of a separation: decode() turns a song file's bytes (any audio
// or video file FFmpeg reads) into stereo 32-bit floats at 44,100 Hz, and
// encode_wav() turns one stem into a 16-bit stereo 44,100 Hz WAV file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "separate/error.hpp"
#include "vnk/expected.hpp"

namespace separate {

inline constexpr std::uint32_t kSampleRate = 44100;

// The longest song decode() gives, in frames at 44.1 kHz: a WAV file of it
// (44 + 4 · n bytes) still has a 32-bit length, with room for a pair of them
// to be framed the same way. 6 h 45 min 47.9 s.
inline constexpr std::uint64_t kMaxFrames = 1'073'741'812;

// Two channels of equal length, full scale ±1.0.
struct Stereo {
  std::vector<float> left;
  std::vector<float> right;

  std::size_t frames() const noexcept { return left.size(); }
};

// Decodes the first decodable audio track of the file, mono duplicated and
// channels after the second dropped, resampled to 44,100 Hz when needed.
// Packets that fail to decode are skipped. Encoder delay and padding are
// removed where the container declares them. A song longer than max_frames
// (at 44.1 kHz) is refused with SeparateError::too_long: before decoding when
// the container announces its length, else as soon as decoding passes it.
// Fails with "no audio track", or with FFmpeg's or the resampler's message.
// Writes nothing to stderr.
vnk::Expected<Stereo, SeparateError> decode(std::vector<std::uint8_t> bytes, std::uint64_t max_frames = kMaxFrames);

// A 44-byte header, then the frames as signed 16-bit little-endian pairs
// (clamped to [-1, 1], scaled by 32,767, halves away from zero, NaN as 0).
// n is the left channel's length; right must hold at least n samples.
std::vector<std::uint8_t> encode_wav(std::span<const float> left, std::span<const float> right);

// The source rate a track is decoded at: its declared rate, or 44,100 Hz
// when it declares none.
std::uint32_t source_rate(int declared) noexcept;

// Resamples both channels from `rate` to 44,100 Hz with the block converter:
// ⌊n · 44,100 / rate⌋ frames at most (never padded), delay removed.
vnk::Expected<Stereo, SeparateError> resample_to_output(const Stereo& in, std::uint32_t rate);

}  // namespace separate
