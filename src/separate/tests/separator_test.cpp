/*
 * Checks the transform and the network run beneath whole-song separation, one chunk at a time. The
 * Stft tests cover the window, the mirrored edges, the window sum and the plane layout, with a
 * slow direct transform in double as the yardstick. The SeparatorRun tests then send signals
 * through analysis, a fixture network and synthesis, where an identity network should return
 * whatever lies below 17,640 Hz. Signals are picked to suit the mirrored chunk ends, because
 * mirroring can itself create content above that cut-off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "media.hpp"
#include "separate/separator.hpp"
#include "stft.hpp"
#include "vnk/error.hpp"

namespace {

using separate::Separator;
using separate::SeparateError;
using separate::Stereo;
namespace stft = separate::stft;

// A failed load becomes an exception, which fails the calling test with the error's text.
Separator load(const std::string& name) {
  const auto bytes = media::read(std::string(SEPARATE_FIXTURES) + "/" + name);
  auto s = Separator::load(bytes);
  if (!s) throw std::runtime_error(s.error().text());
  return std::move(s).value();
}

// Fixed by its seed, so a failure can be repeated with the same samples.
std::vector<float> noise(std::size_t n, unsigned seed, float amplitude = 0.5f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> u(-amplitude, amplitude);
  std::vector<float> x(n);
  for (float& v : x) v = u(random);
  return x;
}

// A sum of sines at the given frequencies (44.1 kHz), each of the given amplitude.
std::vector<float> tones(std::size_t n, std::initializer_list<double> freqs, double amplitude, double phase = 0.0) {
  std::vector<float> x(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0.0;
    for (double f : freqs) v += amplitude * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / 44100.0 + phase);
    x[i] = static_cast<float>(v);
  }
  return x;
}

// Runs over the length of a, so b must be at least as long. The scale applies to b alone, and an
// empty a gives 0.
float max_abs_diff(const std::vector<float>& a, const std::vector<float>& b, float scale = 1.0f) {
  float worst = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - scale * b[i]));
  return worst;
}

TEST(Stft, WindowIsPeriodicHann) {
  const std::vector<float> w = stft::hann_window();
  ASSERT_EQ(w.size(), 5120u);
  EXPECT_EQ(w[0], 0.0f);
  // The peak falls exactly on sample 2,560 because the period is 5,120; a symmetric window of this
  // length would peak between two samples.
  EXPECT_EQ(w[2560], 1.0f);
  EXPECT_FLOAT_EQ(w[1280], 0.5f);
  // Mirrored about sample 2,560. Sample 0 has no partner, as 5120 - 0 lies outside the window, so
  // the loop starts at 1.
  for (std::size_t i = 1; i < 5120; i += 37) EXPECT_EQ(w[i], w[5120 - i]) << i;
}

TEST(Stft, EdgeFramesReadMirroredSamples) {
  constexpr std::size_t L = stft::kChunkLen;
  struct Case {
    std::ptrdiff_t j;
    std::size_t r;
  };
  // The end samples are not repeated: -1 reads sample 1, and 261,120 reads 2 * 261,120 - 2 -
  // 261,120 = 261,118. The outermost positions, -2,560 and 263,679, are the first sample of frame
  // 0 and the last of frame 255.
  for (const Case& c : {Case{-1, 1}, Case{-2559, 2559}, Case{-2560, 2560}, Case{0, 0}, Case{261119, 261119},
                        Case{261120, 261118}, Case{263679, 258559}}) {
    EXPECT_EQ(stft::reflect(c.j, L), c.r) << c.j;
  }
  // Frames 0 and 255 against a direct transform of the mirrored frame, in double.
  const std::vector<float> chunk = noise(L, 3);
  const std::vector<float> w = stft::hann_window();
  std::vector<float> planes(4 * stft::kBins * stft::kFrames);
  stft::Transform t;
  ASSERT_TRUE(t.ok());
  const std::size_t plane = stft::kBins * stft::kFrames;
  // Only the first two of the four planes are filled: real parts, then imaginary parts, with 256
  // frames in a row for each bin.
  t.analyse(chunk, w, {planes.data(), planes.data() + plane, stft::kFrames});
  for (std::size_t frame : {std::size_t{0}, std::size_t{255}}) {
    std::vector<double> x(5120);
    for (std::size_t i = 0; i < 5120; ++i) {
      // Frames are 1,024 apart and centred on their position, so frame 0 starts at -2,560 and
      // frame 255 at 258,560.
      const auto j = static_cast<std::ptrdiff_t>(frame * 1024 + i) - 2560;
      // The mirroring is written out here without stft::reflect, so a mistake there cannot cancel
      // itself out. Frame 0 runs over the front end and frame 255 over the back end, which the
      // next line folds in.
      std::size_t r = frame == 0 ? (i < 2560 ? 2560 - i : i - 2560) : static_cast<std::size_t>(j);
      if (r >= L) r = 2 * L - 2 - r;
      x[i] = static_cast<double>(chunk[r]) * w[i];
    }
    for (std::size_t f : {std::size_t{0}, std::size_t{1}, std::size_t{700}, std::size_t{2047}}) {
      std::complex<double> sum;
      for (std::size_t i = 0; i < 5120; ++i) {
        // The factor repeats every 5,120 steps, so reducing f * i first changes nothing but keeps
        // the angle small and the sum accurate.
        sum += x[i] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(f * i % 5120) / 5120.0);
      }
      EXPECT_NEAR(planes[f * 256 + frame], sum.real(), 2e-3) << frame << " " << f;
      EXPECT_NEAR(planes[plane + f * 256 + frame], sum.imag(), 2e-3) << frame << " " << f;
    }
  }
}

TEST(Stft, WindowSumIsPositiveOverTheKeptRange) {
  const std::vector<float> sum = stft::window_sum(stft::hann_window());
  ASSERT_EQ(sum.size(), 266240u);
  float least = 1e9f;
  // Leaves out 2,560 samples of padding at either end, where the sum sinks to zero: sample 0 is
  // reached by frame 0 alone, with weight 0. Over the kept range the sum can be divided by.
  for (std::size_t i = 2560; i < 263680; ++i) least = std::min(least, sum[i]);
  EXPECT_GT(least, 1.0f);
}

TEST(Stft, ChannelsAreTransformedIndependently) {
  const std::vector<float> w = stft::hann_window();
  const std::size_t plane = stft::kBins * stft::kFrames;
  // Filled with 7 so that a cell analyse fails to write shows up in the check for zeros on the
  // silent channel.
  std::vector<float> tensor(4 * plane, 7.0f);
  stft::Transform t;
  const std::vector<float> left = noise(stft::kChunkLen, 5);
  const std::vector<float> right(stft::kChunkLen, 0.0f);
  t.analyse(left, w, {tensor.data(), tensor.data() + plane, stft::kFrames});
  t.analyse(right, w, {tensor.data() + 2 * plane, tensor.data() + 3 * plane, stft::kFrames});
  float left_energy = 0.0f;
  for (std::size_t i = 0; i < 2 * plane; ++i) left_energy += std::fabs(tensor[i]);
  EXPECT_GT(left_energy, 1.0f);
  for (std::size_t i = 2 * plane; i < 4 * plane; ++i) ASSERT_EQ(tensor[i], 0.0f) << i;
}

// Cosines of k half-periods over the chunk: even about both ends, so the
// mirrored padding continues them smoothly and they stay band-limited.
std::vector<float> mirrored_cosines(std::initializer_list<int> halves, double amplitude) {
  constexpr std::size_t L = Separator::kChunkLen;
  std::vector<float> x(L);
  for (std::size_t i = 0; i < L; ++i) {
    double v = 0.0;
    // Dividing by L - 1 puts both end samples on a crest or trough of the cosine, the points about
    // which it is even.
    for (int k : halves) v += amplitude * std::cos(std::numbers::pi * k * static_cast<double>(i) / (L - 1));
    x[i] = static_cast<float>(v);
  }
  return x;
}

// k half-periods over the chunk: k · 44,100 / (2 · 261,119) Hz.
constexpr int halves_for(double hz) { return static_cast<int>(hz * 2.0 * 261119.0 / 44100.0); }

// Trims 5,120 samples from each end. A frame that reads mirrored samples starts before sample 0 or
// ends past the chunk, and being 5,120 long it cannot reach further in than that.
float max_abs_diff_inside(const std::vector<float>& a, const std::vector<float>& b) {
  const std::vector<float> a_in(a.begin() + 5120, a.end() - 5120);
  const std::vector<float> b_in(b.begin() + 5120, b.end() - 5120);
  return max_abs_diff(a_in, b_in);
}

TEST(SeparatorRun, IdentityNetworkRoundTripIsALowPassCopy) {
  Separator s = load("identity.onnx");
  constexpr std::size_t L = Separator::kChunkLen;
  // Two chunks in one batch: below 17,640 Hz each comes back as it went in.
  const std::vector<float> left = mirrored_cosines({halves_for(440), halves_for(5000), halves_for(17000)}, 0.2);
  const std::vector<float> right = mirrored_cosines({halves_for(100), halves_for(9000)}, 0.3);
  const std::vector<float> left2 = tones(L, {1234.0, 8000.0}, 0.4);
  const std::vector<float> right2(L, 0.0f);
  std::vector<float> in_left = left;
  std::vector<float> in_right = right;
  // A batch is laid out chunk after chunk within each channel, the second chunk starting at sample
  // 261,120.
  in_left.insert(in_left.end(), left2.begin(), left2.end());
  in_right.insert(in_right.end(), right2.begin(), right2.end());
  auto out = s.run(in_left, in_right, 2);
  // The message is built only when the assertion fails, so error() is not called on a good result.
  ASSERT_TRUE(out) << out.error().text();
  ASSERT_EQ(out->size(), 2u);
  EXPECT_LT(max_abs_diff((*out)[0].left, left), 1e-5f);
  EXPECT_LT(max_abs_diff((*out)[0].right, right), 1e-5f);
  // Any other signal is kept too, away from the mirrored ends (which add
  // content above the cut-off).
  EXPECT_LT(max_abs_diff_inside((*out)[1].left, left2), 1e-5f);
  EXPECT_EQ(max_abs_diff((*out)[1].right, right2), 0.0f);

  // Above 17,640 Hz nothing comes through.
  const std::vector<float> high = mirrored_cosines({halves_for(18000), halves_for(21000)}, 0.5);
  auto cut = s.run(high, high, 1);
  ASSERT_TRUE(cut);
  const std::vector<float> silence(L, 0.0f);
  EXPECT_LT(max_abs_diff(cut->front().left, silence), 1e-4f);
}

TEST(SeparatorRun, ZerosAndGainNetworks) {
  constexpr std::size_t L = Separator::kChunkLen;
  const std::vector<float> zeros(L, 0.0f);
  const std::vector<float> x = noise(L, 11);
  Separator z = load("zeros.onnx");
  for (const auto* in : {&zeros, &x}) {
    auto out = z.run(*in, *in, 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(max_abs_diff(out->front().left, zeros), 0.0f);
    EXPECT_EQ(max_abs_diff(out->front().right, zeros), 0.0f);
  }
  Separator id = load("identity.onnx");
  Separator half = load("half.onnx");
  auto a = id.run(x, x, 1);
  auto b = half.run(x, x, 1);
  ASSERT_TRUE(a && b);
  // Compared with the identity output and not with x, because noise loses its part above the
  // cut-off on the way through either network.
  EXPECT_LT(max_abs_diff(b->front().left, a->front().left, 0.5f), 1e-6f);
}

TEST(SeparatorRun, BadNetworksAndOutputs) {
  // Three failures at three points: bytes that are no model fail in load, a wrong element type
  // comes back as an error from run, and an output that is too short throws vnk::Panic.
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
  auto bad = Separator::load(junk);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, SeparateError::Kind::Ort);
  EXPECT_FALSE(bad.error().text().empty());

  const std::vector<float> x(Separator::kChunkLen, 0.1f);
  Separator wide = load("double_output.onnx");
  auto typed = wide.run(x, x, 1);
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().kind, SeparateError::Kind::Ort);
  EXPECT_EQ(typed.error().text(), "first output is not a tensor of 32-bit floats");

  Separator short_output = load("short_output.onnx");
  EXPECT_THROW((void)short_output.run(x, x, 1), vnk::Panic);
}

}  // namespace
