// The built separation network inside the program's own separation: what it
// takes out of a stereo mix (the centre of the vocal band), what it leaves
// (the sides, the bass), and what a mono song becomes (half in each stem).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <vector>

#include "separate/separator.hpp"

namespace {

using separate::Separator;
using separate::Stereo;

constexpr std::size_t kFrames = 44100;  // one second: one segment, one chunk

// Throws rather than asserts because gtest's ASSERT macros need a function returning void; gtest
// catches the exception and fails the calling test with the loader's message.
Separator load() {
  std::ifstream in(VNK_SEPARATOR_ONNX, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto sep = Separator::load(bytes);
  if (!sep) throw std::runtime_error(sep.error().text());
  return std::move(*sep);
}

// Starts at phase zero and, for whole hertz, completes whole cycles in kFrames samples: 1000 Hz
// gives 1000 cycles. Tones of different whole frequencies are therefore uncorrelated.
std::vector<float> tone(double hz, double amp) {
  std::vector<float> out(kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) {
    out[i] = static_cast<float>(amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100.0));
  }
  return out;
}

// Sums into its own copy of a, so the caller's tones can be reused; b must be at least as long as
// a.
std::vector<float> add(std::vector<float> a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

// Signal-to-error ratio in dB of got against want (both channels), ignoring
// the first and last 0.1 s where the mirrored edges blur the tones.
double snr(const Stereo& want, const Stereo& got) {
  double sig = 0;
  double err = 0;
  for (std::size_t i = 4410; i + 4410 < kFrames; ++i) {
    for (auto [w, g] : {std::pair{want.left[i], got.left[i]}, std::pair{want.right[i], got.right[i]}}) {
      sig += double(w) * w;
      err += double(w - g) * (w - g);
    }
  }
  // 20 dB means error energy of 1/100 of the signal's, 30 dB 1/1000. The tiny terms keep the ratio
  // finite when a sum is zero: two silent inputs give 0 dB, not NaN.
  return 10 * std::log10((sig + 1e-20) / (err + 1e-20));
}

double rms(const std::vector<float>& x) {
  double s = 0;
  for (float v : x) s += double(v) * v;
  return std::sqrt(s / static_cast<double>(x.size()));
}

separate::Stems run(Separator& sep, const Stereo& mix) {
  std::atomic<bool> cancel{false};
  auto stems = sep.separate(mix, cancel, [](float) {});
  if (!stems) throw std::runtime_error(stems.error().text());
  return std::move(*stems);
}

TEST(SeparatorNetwork, TakesTheCentreOfTheVocalBandAndLeavesSidesAndBass) {
  Separator sep = load();
  const auto centre_voice = tone(1000, 0.2);
  const auto centre_bass = tone(80, 0.2);
  const auto left_only = tone(3000, 0.15);
  const auto right_only = tone(500, 0.15);
  const Stereo mix{add(add(add(centre_voice, centre_bass), left_only), std::vector<float>(kFrames)),
                   add(add(centre_voice, centre_bass), right_only)};
  const auto stems = run(sep, mix);

  // Being centred is not enough to count as voice: the 80 Hz tone is as equal in both channels as
  // the 1000 Hz one, yet is expected in the accompaniment.
  const Stereo want_inst{add(centre_bass, left_only), add(centre_bass, right_only)};
  const Stereo want_vocals{centre_voice, centre_voice};
  EXPECT_GT(snr(want_inst, stems.instrumental), 20.0);
  EXPECT_GT(snr(want_vocals, stems.vocals), 20.0);
}

TEST(SeparatorNetwork, HardPannedMixStaysInTheAccompaniment) {
  Separator sep = load();
  const Stereo mix{add(tone(440, 0.3), tone(2500, 0.1)), std::vector<float>(kFrames)};
  const auto stems = run(sep, mix);
  // The expected right channel is all zeros, so anything that leaks into it counts as error.
  EXPECT_GT(snr(mix, stems.instrumental), 30.0);
  // Less than a thousandth of the mix's amplitude (-60 dB) may remain, measured over the whole
  // second, edges included.
  EXPECT_LT(rms(stems.vocals.left), 1e-3 * rms(mix.left));
}

TEST(SeparatorNetwork, MonoSongGivesHalfTheSongInEachStem) {
  Separator sep = load();
  const auto mono = add(add(tone(200, 0.2), tone(1000, 0.2)), tone(5000, 0.1));
  const Stereo mix{mono, mono};
  const auto stems = run(sep, mix);
  std::vector<float> half(mono);
  // Expected amplitudes are 0.1, 0.1 and 0.05. A stem holding the whole song would miss this by as
  // much as the signal itself and score 0 dB.
  for (float& v : half) v *= 0.5f;
  const Stereo want{half, half};
  EXPECT_GT(snr(want, stems.instrumental), 30.0);
  EXPECT_GT(snr(want, stems.vocals), 30.0);
}

TEST(SeparatorNetwork, SilenceStaysSilentAndFinite) {
  Separator sep = load();
  const Stereo mix{std::vector<float>(kFrames), std::vector<float>(kFrames)};
  const auto stems = run(sep, mix);
  for (const auto* ch : {&stems.instrumental.left, &stems.instrumental.right, &stems.vocals.left,
                         &stems.vocals.right}) {
    // Exact equality also rejects NaN, which equals nothing.
    for (float v : *ch) ASSERT_EQ(v, 0.0f);
  }
}

TEST(SeparatorNetwork, BatchOfTwoChunksMatchesOneAtATime) {
  Separator sep = load();
  const std::size_t n = Separator::kChunkLen;
  std::vector<float> left(2 * n);
  std::vector<float> right(2 * n);
  // The chunks lie end to end and differ: the right channel's 330 Hz tone drops from 0.1 to 0.05
  // at sample n. Results mixed between chunks would show.
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const double t = static_cast<double>(i) / 44100.0;
    const double c = 0.2 * std::sin(2 * std::numbers::pi * 700 * t);
    left[i] = static_cast<float>(c + 0.1 * std::sin(2 * std::numbers::pi * 1900 * t));
    right[i] = static_cast<float>(c + (i < n ? 0.1 : 0.05) * std::sin(2 * std::numbers::pi * 330 * t));
  }
  auto both = sep.run(left, right, 2);
  ASSERT_TRUE(both) << both.error().text();
  ASSERT_EQ(both->size(), 2u);
  for (std::size_t b = 0; b < 2; ++b) {
    auto one = sep.run(std::span(left).subspan(b * n, n), std::span(right).subspan(b * n, n), 1);
    ASSERT_TRUE(one) << one.error().text();
    // A sparse check; 997 is prime, so the positions do not keep step with a power-of-two hop.
    for (std::size_t i = 0; i < n; i += 997) {
      ASSERT_NEAR((*both)[b].left[i], (*one)[0].left[i], 1e-5);
      ASSERT_NEAR((*both)[b].right[i], (*one)[0].right[i], 1e-5);
    }
  }
}

}  // namespace
