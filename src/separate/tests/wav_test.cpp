#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "separate/audio.hpp"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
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
  EXPECT_EQ(u32(wav, 4), 36u);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(wav, 16), 16u);
  EXPECT_EQ(u16(wav, 20), 1u);
  EXPECT_EQ(u16(wav, 22), 2u);
  EXPECT_EQ(u32(wav, 24), 44100u);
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
    const std::int16_t mirrored = std::isnan(cases[i].in) ? std::int16_t{0} : static_cast<std::int16_t>(-cases[i].out);
    EXPECT_EQ(s16(wav, 46 + 4 * i), mirrored);
  }
}

}  // namespace
