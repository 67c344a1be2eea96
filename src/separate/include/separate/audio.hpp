#pragma once
// The two ends of a separation: decode() turns a song file's bytes (any audio
// or video file FFmpeg reads) into stereo 32-bit floats at 44,100 Hz, and
// encode_wav() turns one stem into a 16-bit stereo 44,100 Hz WAV file.
#include <array>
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

// Takes a decoded song a piece at a time, in order: left and right of the
// same length, at 44,100 Hz.
class StereoSink {
 public:
  virtual ~StereoSink() = default;
  // The length the song is likely to have (it may turn out otherwise),
  // before any frame; not called when nothing is known.
  virtual void expect(std::uint64_t frames) { static_cast<void>(frames); }
  virtual void take(std::span<const float> left, std::span<const float> right) = 0;
};

// A sink that keeps the whole song.
struct StereoCollector final : StereoSink {
  Stereo song;
  void expect(std::uint64_t frames) override;
  void take(std::span<const float> left, std::span<const float> right) override;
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

// decode() a piece at a time: the song goes to the sink as it is decoded,
// the same frames decode() returns, and never more than max_frames. Returns
// the number of frames given. The song is never held whole here (only the
// file's bytes are, until their last packet is read).
vnk::Expected<std::uint64_t, SeparateError> decode_to(std::vector<std::uint8_t> bytes, StereoSink& sink,
                                                      std::uint64_t max_frames = kMaxFrames);

// A 44-byte header, then the frames as signed 16-bit little-endian pairs
// (clamped to [-1, 1], scaled by 32,767, halves away from zero, NaN as 0).
// n is the left channel's length; right must hold at least n samples.
std::vector<std::uint8_t> encode_wav(std::span<const float> left, std::span<const float> right);

// encode_wav in pieces, for a file written as it goes: the header for n
// frames, and the frames of left and right (right at least as long) as
// 4 · left.size() bytes at out.
inline constexpr std::size_t kWavHeaderBytes = 44;
std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::size_t frames);
void write_pcm16(std::span<const float> left, std::span<const float> right, std::uint8_t* out);

// The source rate a track is decoded at: its declared rate, or 44,100 Hz
// when it declares none.
std::uint32_t source_rate(int declared) noexcept;

// Resamples both channels from `rate` to 44,100 Hz with the block converter:
// ⌊n · 44,100 / rate⌋ frames at most (never padded), delay removed.
vnk::Expected<Stereo, SeparateError> resample_to_output(const Stereo& in, std::uint32_t rate);

}  // namespace separate
