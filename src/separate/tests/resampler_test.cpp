/*
 * Checks the conversion to 44.1 kHz at three levels: the block resampler, the stage fed in pieces
 * and the function that converts a whole song. Synthetic tones and constants go in; lengths,
 * levels, phase and error texts are compared with values worked out from the rates. The whole-song
 * result serves as the reference for the piecewise one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "output_rate.hpp"
#include "separate/audio.hpp"
#include "separate/resampler.hpp"

namespace {

// The right channel is the left one negated, so a swap or a mix of the channels would be noticed.
separate::Stereo tone(std::size_t n, double rate, double freq, double amplitude) {
  separate::Stereo s;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * freq * static_cast<double>(i) / rate);
    s.left.push_back(static_cast<float>(v));
    s.right.push_back(static_cast<float>(-v));
  }
  return s;
}

TEST(Resampler, UnitsAndDelayFollowTheRates) {
  struct Case {
    std::size_t rate, fft_in, fft_out, delay;
  };
  // 48 kHz: units of 13 · 160 frames in, 13 · 147 out; 22,050 Hz: 2,048 → 4,096.
  for (const Case& c : {Case{48000, 2080, 1911, 955}, Case{22050, 2048, 4096, 2048},
                        Case{96000, 2240, 1029, 514}, Case{8000, 2080, 11466, 5733}}) {
    SCOPED_TRACE(c.rate);
    // The unit sizes keep the exact ratio of the rates: 96,000 to 44,100 is 320 to 147, and seven
    // times that gives 2,240 and 1,029. The delay is half the output unit rounded down, here 514.
    auto r = separate::FftResampler::make(c.rate, 44100, 4096, 2, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fft_in(), c.fft_in);
    EXPECT_EQ(r->fft_out(), c.fft_out);
    EXPECT_EQ(r->output_delay(), c.delay);
  }
}

TEST(Resampler, RefusesARateOfZeroAndAbsurdRates) {
  for (std::size_t rate : {std::size_t{0}, std::size_t{1}, std::size_t{2147483647}}) {
    SCOPED_TRACE(rate);
    auto r = separate::FftResampler::make(rate, 44100, 4096, 2, 2);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
  }
  // The rate is checked even when there is nothing to convert: an empty song at 0 Hz is an error,
  // not an empty result.
  auto zero = separate::resample_to_output(separate::Stereo{}, 0);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().kind, separate::SeparateError::Kind::Resampler);
  EXPECT_EQ(zero.error().text(), "sample rates must be above 0 (input 0 Hz, output 44100 Hz)");
}

TEST(Resampler, OutputPerCallVariesWithWholeUnits) {
  auto r = separate::FftResampler::make(48000, 44100, 4096, 2, 1);
  ASSERT_TRUE(r);
  std::vector<float> block(4096, 0.25f);
  std::vector<std::vector<float>> out(1);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 3; ++i) {
    const std::size_t before = out[0].size();
    // process appends to out, so its yield is the growth in size. 4,096 is no multiple of the
    // 2,080-frame unit; the remainder waits for the next call, and the yield is always a multiple
    // of 1,911.
    const std::span<const float> in[] = {block};
    r->process(in, out);
    sizes.push_back(out[0].size() - before);
  }
  // 4,096 frames: 1 unit (1,936 left over), then 2 (1,792 left), then 2 (1,648 left).
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1911, 3822, 3822}));
}

TEST(Resampler, LengthsFollowTheSourceRate) {
  struct Case {
    std::size_t n;
    std::uint32_t rate;
    std::size_t frames;
  };
  // Lengths round down: 4,096 frames at 48 kHz give 3,763.2 and so 3,763, and a single frame at 96
  // kHz gives 0.46 and so nothing.
  for (const Case& c : {Case{48000, 48000, 44100}, Case{10, 48000, 9}, Case{0, 48000, 0},
                        Case{22050, 22050, 44100}, Case{4096, 48000, 3763}, Case{1, 96000, 0}}) {
    SCOPED_TRACE(c.n);
    auto out = separate::resample_to_output(tone(c.n, c.rate, 1000.0, 0.5), c.rate);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->left.size(), c.frames);
    EXPECT_EQ(out->right.size(), c.frames);
  }
}

// Every accepted rate gives ⌊n · 44,100 / rate⌋ frames, its last ones as
// loud as the rest (the end is converted, not left out or padded with zeros).
TEST(Resampler, EveryAcceptedRateGivesTheWholeTargetLength) {
  struct Case {
    std::uint32_t rate;
    std::size_t n;
  };
  for (const Case& c : {Case{1000, 10001}, Case{8000, 24000}, Case{11025, 33075}, Case{22050, 66150},
                        Case{44100, 1000}, Case{44101, 44101}, Case{47993, 3 * 47993}, Case{48000, 144000},
                        Case{96000, 288001}, Case{192000, 576000}, Case{384000, 1152000},
                        Case{1000003, 1000003}, Case{4194304, 4194304}}) {
    SCOPED_TRACE(c.rate);
    separate::Stereo in;
    // Constants make a drop in level visible at any position, and their different sizes and signs
    // tell the channels apart.
    in.left.assign(c.n, 0.5f);
    in.right.assign(c.n, -0.25f);
    auto out = separate::resample_to_output(in, c.rate);
    ASSERT_TRUE(out);
    // Needs 64 bits: 4,194,304 · 44,100 is about 185 billion.
    const std::size_t target = static_cast<std::size_t>(std::uint64_t{c.n} * 44100 / c.rate);
    ASSERT_EQ(out->left.size(), target);
    ASSERT_EQ(out->right.size(), target);
    // From the middle on, the level is kept up to the filter's reach from the end.
    const std::size_t reach = separate::FftResampler::make(c.rate, 44100, 4096, 2, 2)->fft_out();
    // Samples about 250 positions of the second half. Adding reach on the left avoids an unsigned
    // underflow for short outputs; if reach covers that half, only the lengths are checked.
    for (std::size_t i = target / 2; i + reach < target; i += std::max<std::size_t>(1, target / 500)) {
      ASSERT_NEAR(out->left[i], 0.5f, 1e-3f) << i;
      ASSERT_NEAR(out->right[i], -0.25f, 1e-3f) << i;
    }
  }
}

// Collects what the rate conversion hands on.
struct Collect final : separate::StereoSink {
  separate::Stereo song;
  void take(std::span<const float> left, std::span<const float> right) override {
    song.left.insert(song.left.end(), left.begin(), left.end());
    song.right.insert(song.right.end(), right.begin(), right.end());
  }
};

// Fed in pieces of any size, the conversion gives what it gives for the
// whole song at once, sample for sample.
TEST(Resampler, PiecesOfAnySizeGiveTheSameOutput) {
  for (std::uint32_t rate : {8000u, 47993u, 48000u, 96000u}) {
    // The extra 1,234 frames leave the input off a round second, so the conversion has to deal
    // with an uneven end.
    const separate::Stereo in = tone(rate + 1234, rate, 440.0, 0.5);
    auto whole = separate::resample_to_output(in, rate);
    ASSERT_TRUE(whole);
    // The sizes run from a single frame to more than 4,096, so pieces both smaller and larger than
    // a block are tried.
    for (std::size_t piece : {std::size_t{1}, std::size_t{1000}, std::size_t{4096}, std::size_t{7777}}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz in pieces of " + std::to_string(piece));
      auto stage = separate::OutputRate::make(rate);
      ASSERT_TRUE(stage);
      Collect out;
      for (std::size_t at = 0; at < in.frames(); at += piece) {
        // The last piece is shortened to what remains.
        const std::size_t n = std::min(piece, in.frames() - at);
        stage->push(std::span(in.left).subspan(at, n), std::span(in.right).subspan(at, n), out);
      }
      // Hands on what the stage still holds back; without this call the end of the song would be
      // missing.
      stage->finish(out);
      EXPECT_EQ(out.song.left, whole->left);
      EXPECT_EQ(out.song.right, whole->right);
    }
  }
}

TEST(Resampler, RatesAboveTheRangeAreRefusedClearly) {
  // Starts one above 4,194,304, the highest rate the length test accepts.
  for (std::uint32_t rate : {4194305u, 8000000u, 2147483647u}) {
    SCOPED_TRACE(rate);
    separate::Stereo in;
    in.left.assign(1000, 0.5f);
    in.right.assign(1000, 0.5f);
    auto out = separate::resample_to_output(in, rate);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, separate::SeparateError::Kind::Resampler);
    EXPECT_EQ(out.error().text(), "unsupported rate conversion: " + std::to_string(rate) + " Hz to 44100 Hz");
  }
}

// The signal-to-noise ratio of a 1 kHz sine through 48 → 44.1 kHz, against the
// best-fitting 1 kHz sine (amplitude and phase), away from both ends.
TEST(Resampler, SineKeepsItsShapeAndLevel) {
  const double amplitude = 0.5;
  auto out = separate::resample_to_output(tone(48000, 48000.0, 1000.0, amplitude), 48000);
  ASSERT_TRUE(out);
  // Skips 2,000 frames at each end, where the filter meets the edge of the signal and the sine is
  // distorted.
  const std::size_t from = 2000;
  const std::size_t to = out->left.size() - 2000;
  double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double t = 2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0;
    const double s = std::sin(t);
    const double c = std::cos(t);
    // Sums for a least-squares fit of a · sin + b · cos to the output. A fit is used because a
    // fixed reference would count a small phase shift as noise.
    ss += s * s;
    sc += s * c;
    cc += c * c;
    xs += out->left[i] * s;
    xc += out->left[i] * c;
  }
  // Solves the two equations a · ss + b · sc = xs and a · sc + b · cc = xc by Cramer's rule.
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det;
  const double b = (xc * ss - xs * sc) / det;
  double signal = 0, noise = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double t = 2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100.0;
    const double fit = a * std::sin(t) + b * std::cos(t);
    signal += fit * fit;
    // Whatever the fitted sine does not explain counts as noise, distortion included.
    noise += (out->left[i] - fit) * (out->left[i] - fit);
  }
  const double snr = 10.0 * std::log10(signal / noise);
  const double level = std::hypot(a, b);
  // The output lags by at most half an output frame: the phase of the fit.
  const double lag_frames = std::atan2(-b, a) / (2.0 * std::numbers::pi * 1000.0 / 44100.0);
  std::printf("1 kHz sine 48 -> 44.1 kHz: SNR %.1f dB, level %.6f, lag %.3f frames\n", snr, level, lag_frames);
  // 90 dB means a noise power below a billionth of the signal's.
  EXPECT_GT(snr, 90.0);
  EXPECT_NEAR(level, amplitude, 1e-3);
  // Half of the 1,911-frame output unit is 955.5, while the whole-frame delay is 955, which leaves
  // the half frame expected here.
  EXPECT_NEAR(lag_frames, 0.5, 0.05);
  // The right channel is the mirror image.
  for (std::size_t i = from; i < to; i += 97) EXPECT_NEAR(out->right[i], -out->left[i], 1e-6);
}

}  // namespace
