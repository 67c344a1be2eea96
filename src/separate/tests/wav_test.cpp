/*
 * Checks the 16-bit stereo WAV writer byte by byte. The small readers decode little-endian fields,
 * and the tests use them to look at the header, at chosen samples and at a dense sweep of floats
 * compared with a plain reference conversion. The last test puts a file together from wav_header
 * and write_pcm16 and expects the bytes encode_wav gives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "separate/audio.hpp"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift, since as an int a value of 128 or more
  // would run into the sign bit. The caller must make sure that at + 3 is inside the buffer.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::int16_t s16(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::int16_t>(u16(b, at)); }

TEST(EncodeWav, EmptyChannelsGiveTheHeaderAlone) {
  const auto wav = separate::encode_wav({}, {});
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  EXPECT_EQ(u32(wav, 4), 36u);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(wav, 16), 16u);
  EXPECT_EQ(u16(wav, 20), 1u);
  EXPECT_EQ(u16(wav, 22), 2u);
  EXPECT_EQ(u32(wav, 24), 44100u);
  // Bytes per second: 44,100 frames of 2 channels with 2 bytes each.
  EXPECT_EQ(u32(wav, 28), 176400u);
  EXPECT_EQ(u16(wav, 32), 4u);
  EXPECT_EQ(u16(wav, 34), 16u);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(wav, 40), 0u);
}

TEST(EncodeWav, SamplesAreClampedScaledAndRoundedAwayFromZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    std::int16_t out;
  };
  // Scaling is by 32,767 on both sides, so -32,768 does not occur: 0.5 becomes 16,383.5 and rounds
  // to 16,384, and -3 is clamped to -32,767.
  const std::vector<Case> cases = {
      {1.0f, 32767},  {-1.0f, -32767}, {0.5f, 16384},  {-0.5f, -16384}, {2.0f, 32767},
      {-3.0f, -32767}, {0.0f, 0},      {nan, 0},       {inf, 32767},    {-inf, -32767},
      {1.0f / 32767.0f * 0.49f, 0},    {-0.25f, -8192},
      // a product just below one half (0.49999994) and products of exactly ±1.5
      {1.5259253e-05f, 0}, {1.5f / 32767.0f, 2}, {-1.5f / 32767.0f, -2},
  };
  std::vector<float> left;
  std::vector<float> right;
  for (const Case& c : cases) {
    left.push_back(c.in);
    // The negated input on the right shows that rounding is symmetric about zero.
    right.push_back(-c.in);
  }
  right.push_back(0.75f);  // the right channel may be longer: n follows the left
  const auto wav = separate::encode_wav(left, right);
  ASSERT_EQ(wav.size(), 44 + 4 * cases.size());
  EXPECT_EQ(u32(wav, 4), 36 + 4 * cases.size());
  EXPECT_EQ(u32(wav, 40), 4 * cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s16(wav, 44 + 4 * i), cases[i].out);
    // NaN stays NaN when negated, so its partner is 0 too.
    const std::int16_t mirrored = std::isnan(cases[i].in) ? std::int16_t{0} : static_cast<std::int16_t>(-cases[i].out);
    // Frames are interleaved, left then right, which puts the right sample 2 bytes after the left.
    EXPECT_EQ(s16(wav, 46 + 4 * i), mirrored);
  }
}

// The sample conversion as first written: the clamped float times 32,767,
// rounded as a float, then half away from zero in double.
std::int16_t reference_pcm16(float x) {
  // Has to come before the clamp: fmax with NaN returns the other argument, which would turn NaN
  // into -32,767.
  if (std::isnan(x)) return 0;
  const float clamped = std::fmin(std::fmax(x, -1.0f), 1.0f);
  const double scaled = static_cast<double>(clamped * 32767.0f);
  // The cast cuts towards zero, so adding a half of the same sign rounds halves outwards: -1.5 -
  // 0.5 gives -2. Adding in double matters, because in float 0.49999997 + 0.5 would itself round
  // up to 1.
  return static_cast<std::int16_t>(scaled + (scaled >= 0.0 ? 0.5 : -0.5));
}

// Every 127th float from -1.25 to 1.25 (and each one next to a half after
// scaling) converts as the reference does.
TEST(EncodeWav, TheConversionMatchesTheReferenceEverywhere) {
  std::vector<float> values;
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  // The upper end of the sweep, despite its name.
  const float low = 1.25f;
  std::memcpy(&to, &low, 4);
  // For floats from zero up, larger bit patterns mean larger values, so stepping the integer walks
  // from 0 to 1.25 in order. The negated copies cover the other side.
  for (std::uint32_t bits = from; bits <= to; bits += 127) {
    float x;
    std::memcpy(&x, &bits, 4);
    values.push_back(x);
    values.push_back(-x);
  }
  for (int k = -32768; k <= 32767; ++k) {
    const float half = (static_cast<float>(k) + 0.5f) / 32767.0f;
    values.push_back(half);
    values.push_back(std::nextafter(half, 2.0f));
    values.push_back(std::nextafter(half, -2.0f));
  }
  const auto wav = separate::encode_wav(values, values);
  ASSERT_EQ(wav.size(), 44 + 4 * values.size());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (s16(wav, 44 + 4 * i) != reference_pcm16(values[i]) || s16(wav, 46 + 4 * i) != reference_pcm16(values[i])) {
      // Prints at most four samples; the full count is checked after the loop.
      if (++wrong < 5) ADD_FAILURE() << "sample " << values[i];
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Guards the sweep itself: about 16.8 million values come from the bit walk and 196,608 from the
  // halves.
  EXPECT_GT(values.size(), 15'000'000u);
}

// The header and the frames written apart make the same file.
TEST(EncodeWav, InPiecesItIsTheSameFile) {
  std::vector<float> left;
  std::vector<float> right;
  for (int i = 0; i < 5000; ++i) {
    left.push_back(std::sin(0.01f * static_cast<float>(i)));
    // Goes up to 1.2 so that clamping is covered in pieces as well.
    right.push_back(std::cos(0.013f * static_cast<float>(i)) * 1.2f);
  }
  const auto whole = separate::encode_wav(left, right);
  // Sized beforehand, because write_pcm16 writes through a bare pointer.
  std::vector<std::uint8_t> pieces(44 + 4 * left.size());
  const auto header = separate::wav_header(left.size());
  std::copy(header.begin(), header.end(), pieces.begin());
  // Gives four pieces of 1,234 frames and a last one of 64, each written at its own offset of 4
  // bytes per frame after the header.
  for (std::size_t at = 0; at < left.size(); at += 1234) {
    const std::size_t n = std::min<std::size_t>(1234, left.size() - at);
    separate::write_pcm16(std::span(left).subspan(at, n), std::span(right).subspan(at, n), pieces.data() + 44 + 4 * at);
  }
  EXPECT_EQ(pieces, whole);
}

}  // namespace
