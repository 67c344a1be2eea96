/*
 * Checks how a stereo song is cut into overlapping windows, run through a network and joined again
 * into vocals and instrumental. plan_segments is held to worked numbers, finish_stems is tried
 * alone on a few samples, and Separator::separate then runs whole songs on small fixture networks.
 * The numbers hang together: a chunk is 261,120 samples of which the middle 256,000 are used, kept
 * parts start 661,500 samples apart, and neighbouring windows carry 44,100 samples of context past
 * each cut. Changing one of them means working the tables out again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "media.hpp"
#include "separate/segments.hpp"
#include "separate/separator.hpp"

namespace {

using separate::plan_segments;
using separate::SegmentPlan;
using separate::Separator;
using separate::Stereo;

// Throws when the network does not load, so the calling test fails with the error's text instead
// of reading a value that is not there.
Separator load(const std::string& name) {
  auto s = Separator::load(media::read(std::string(SEPARATE_FIXTURES) + "/" + name));
  if (!s) throw std::runtime_error(s.error().text());
  return std::move(s).value();
}

// One generator feeds both channels in turn, so left and right differ, and the same seed gives the
// same song again.
Stereo song(std::size_t n, unsigned seed, float amplitude) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> u(-amplitude, amplitude);
  Stereo s;
  for (std::size_t i = 0; i < n; ++i) {
    s.left.push_back(u(random));
    s.right.push_back(u(random));
  }
  return s;
}

TEST(Segments, WindowsPaddingChunksAndKeptParts) {
  struct Case {
    std::size_t n;
    // Filled by position: start, from, to, padding, chunks, keep_from, keep_to. The first three
    // count from the start of the song, the last two from the start of the window, so in the
    // second plan for 705,601 samples 617,400 + 44,100 = 661,500 is where it takes over.
    std::vector<SegmentPlan> plans;
  };
  const std::vector<Case> cases = {
      {0, {}},
      // 2,560 zeros + 1,000 samples + 255,000 + 2,560 zeros: one chunk of 261,120.
      {1000, {{0, 0, 1000, 255000, 1, 0, 1000}}},
      {705600, {{0, 0, 705600, 62400, 3, 0, 705600}}},
      {705601, {{0, 0, 705600, 62400, 3, 0, 661500}, {661500, 617400, 705601, 167799, 1, 44100, 88201}}},
      // A window that is a whole number of steps gets a whole extra chunk.
      {512000, {{0, 0, 512000, 256000, 3, 0, 512000}}},
      {1129400, {{0, 0, 705600, 62400, 3, 0, 661500}, {661500, 617400, 1129400, 256000, 3, 44100, 512000}}},
      // A full later window: 749,700 samples padded by 18,300 to three chunks.
      {2000000,
       {{0, 0, 705600, 62400, 3, 0, 661500},
        {661500, 617400, 1367100, 18300, 3, 44100, 705600},
        {1323000, 1278900, 2000000, 46900, 3, 44100, 721100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto plans = plan_segments(c.n);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // k.
    ASSERT_EQ(plans.size(), c.plans.size());
    for (std::size_t k = 0; k < plans.size(); ++k) {
      SCOPED_TRACE(k);
      const SegmentPlan& got = plans[k];
      const SegmentPlan& want = c.plans[k];
      EXPECT_EQ(got.start, want.start);
      EXPECT_EQ(got.from, want.from);
      EXPECT_EQ(got.to, want.to);
      EXPECT_EQ(got.padding, want.padding);
      EXPECT_EQ(got.chunks, want.chunks);
      EXPECT_EQ(got.keep_from, want.keep_from);
      EXPECT_EQ(got.keep_to, want.keep_to);
    }
  }
}

TEST(Segments, CountAndCoverFollowTheSongLength) {
  for (std::size_t n : {std::size_t{1}, std::size_t{705599}, std::size_t{705600}, std::size_t{705601},
                        std::size_t{1367100}, std::size_t{1367101}, std::size_t{10584000}, std::size_t{10584001}}) {
    SCOPED_TRACE(n);
    const auto plans = plan_segments(n);
    // Rounds up what is left after the first window: 1,367,100 samples leave exactly 661,500 and
    // give 2 segments, one sample more gives 3.
    const std::size_t expected = n <= 705600 ? 1 : 1 + (n - 705600 + 661499) / 661500;
    EXPECT_EQ(plans.size(), expected);
    std::size_t covered = 0;
    for (const SegmentPlan& p : plans) {
      EXPECT_EQ(p.from + p.keep_from, covered);  // each segment goes on where the last stopped
      // A chunk yields 256,000 usable samples, so a kept part must not reach past what its chunks
      // produce.
      EXPECT_LE(p.keep_to, p.chunks * 256000);
      EXPECT_EQ((p.length() + p.padding) % 256000, 0u);
      covered += p.keep_to - p.keep_from;
    }
    EXPECT_EQ(covered, n);
    // The last segment has no successor to leave its tail to, so it may keep more than the usual
    // 661,500. A song of 1,367,100 samples reaches the bound: 1,367,100 - 661,500 = 705,600.
    EXPECT_LE(plans.back().keep_to - plans.back().keep_from, 705600u);
  }
}

TEST(Segments, PeakLimitScalesBothStemsAlike) {
  struct Case {
    float peak;
    float factor;
  };
  for (const Case& c : {Case{0.99f, 1.0f}, Case{1.98f, 0.5f}, Case{0.5f, 1.0f}}) {
    SCOPED_TRACE(c.peak);
    // The largest sample is negative, so the limit has to go by magnitude. A peak of 1.98 is
    // scaled by 0.99 / 1.98 = 0.5, while a peak of exactly 0.99 is left as it is.
    Stereo mix{{0.1f, -c.peak, 0.25f}, {0.0f, 0.3f, -0.2f}};
    Stereo inst{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // The mix goes in as a copy and can be compared with afterwards; the instrumental is changed
    // in place.
    const Stereo vocals = separate::finish_stems(mix, inst, 1.025f);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(vocals.left[i], mix.left[i] * c.factor);
      EXPECT_EQ(vocals.right[i], mix.right[i] * c.factor);
      EXPECT_EQ(inst.left[i], 0.0f);
    }
  }
  // The compensated instrumental counts towards the peak too.
  Stereo mix{{0.5f}, {0.0f}};
  Stereo inst{{1.0f}, {0.0f}};
  const Stereo vocals = separate::finish_stems(mix, inst, 1.025f);
  // The mix peaks at 0.5 and the vocals at 0.525, so only the instrumental, 1.0 * 1.025, can bring
  // this factor about.
  const float factor = 0.99f / 1.025f;
  EXPECT_EQ(inst.left[0], 1.025f * factor);
  EXPECT_EQ(vocals.left[0], (0.5f - 1.025f) * factor);
}

TEST(Segments, VocalsAreWrittenOverTheMix) {
  Stereo mix{{0.5f, -0.25f}, {0.125f, 0.0f}};
  Stereo inst{{0.25f, 0.25f}, {0.0f, 0.5f}};
  // Taken before the move, since the mix no longer owns these buffers after it.
  const float* left = mix.left.data();
  const float* right = mix.right.data();
  const Stereo vocals = separate::finish_stems(std::move(mix), inst, 1.0f);
  EXPECT_EQ(vocals.left.data(), left);
  EXPECT_EQ(vocals.right.data(), right);
  // Mix minus instrumental: 0.5 - 0.25 and -0.25 - 0.25. These fractions are exact in binary and
  // the peak stays below 0.99, so plain equality holds.
  EXPECT_EQ(vocals.left, (std::vector<float>{0.25f, -0.5f}));
  EXPECT_EQ(vocals.right, (std::vector<float>{0.125f, -0.5f}));
}

TEST(Separate, EmptySongReadsNothing) {
  Separator s = load("zeros.onnx");
  // Set from the start, yet the call succeeds: without a segment there is no point at which the
  // flag is read.
  const std::atomic<bool> cancel{true};
  int calls = 0;
  auto out = s.separate(Stereo{}, cancel, [&](float) { ++calls; });
  ASSERT_TRUE(out);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(out->instrumental.left.empty() && out->instrumental.right.empty());
  EXPECT_TRUE(out->vocals.left.empty() && out->vocals.right.empty());
}

TEST(Separate, SilentNetworkGivesTheMixAsVocals) {
  Separator s = load("zeros.onnx");
  const std::atomic<bool> cancel{false};
  std::vector<float> reports;
  // An amplitude of 0.9 stays under the 0.99 limit, so the vocals must equal the mix bit for bit.
  const Stereo mix = song(1000, 1, 0.9f);
  auto out = s.separate(mix, cancel, [&](float p) { reports.push_back(p); });
  ASSERT_TRUE(out);
  EXPECT_EQ(reports, std::vector<float>{1.0f});
  EXPECT_EQ(out->instrumental.left, std::vector<float>(1000, 0.0f));
  EXPECT_EQ(out->instrumental.right, std::vector<float>(1000, 0.0f));
  EXPECT_EQ(out->vocals.left, mix.left);
  EXPECT_EQ(out->vocals.right, mix.right);
}

TEST(Separate, ThreeSegmentsReportThirds) {
  Separator s = load("zeros.onnx");
  const std::atomic<bool> cancel{false};
  std::vector<float> reports;
  // One sample more than two segments can cover.
  const Stereo mix = song(1367101, 2, 0.5f);
  auto out = s.separate(mix, cancel, [&](float p) { reports.push_back(p); });
  ASSERT_TRUE(out);
  EXPECT_EQ(reports, (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
  EXPECT_EQ(out->vocals.left.size(), 1367101u);
  EXPECT_EQ(out->instrumental.right.size(), 1367101u);
}

// n = 705,601 by hand: the first segment's window [0, 705,600) padded to
// 2,560 + 705,600 + 62,400 + 2,560 and cut into chunks at 0, 256,000 and
// 512,000, keeping [0, 661,500); the second's window [617,400, 705,601)
// padded to one chunk, keeping its samples from 44,100 on.
TEST(Separate, SegmentsAreStitchedFromTheKeptMiddles) {
  Separator s = load("identity.onnx");
  const std::atomic<bool> cancel{false};
  const std::size_t n = 705601;
  // Kept quiet because the expectations below carry no peak factor; a louder song could be scaled
  // down and miss them.
  const Stereo mix = song(n, 4, 0.3f);
  auto out = s.separate(mix, cancel, nullptr);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->instrumental.left.size(), n);

  // Rebuilds one segment by hand through run and compares it with its place in the stitched song.
  // from and song_at are song positions, keep_from and keep_to window positions.
  const auto expect_segment = [&](std::size_t from, std::size_t length, std::size_t chunks, std::size_t keep_from,
                                  std::size_t keep_to, std::size_t song_at) {
    std::vector<float> left(2560, 0.0f);
    std::vector<float> right(2560, 0.0f);
    left.insert(left.end(), mix.left.begin() + static_cast<std::ptrdiff_t>(from),
                mix.left.begin() + static_cast<std::ptrdiff_t>(from + length));
    right.insert(right.end(), mix.right.begin() + static_cast<std::ptrdiff_t>(from),
                 mix.right.begin() + static_cast<std::ptrdiff_t>(from + length));
    // Adds the end padding and the closing 2,560 zeros in one go: 3 * 256,000 + 5,120 = 773,120
    // samples for the first window.
    left.resize(chunks * 256000 + 5120, 0.0f);
    right.resize(chunks * 256000 + 5120, 0.0f);
    std::vector<float> kept_left;
    std::vector<float> kept_right;
    for (std::size_t c = 0; c < chunks; ++c) {
      // Chunks start 256,000 apart but are 261,120 long, so neighbours share 5,120 samples.
      auto chunk = s.run(std::span(left).subspan(c * 256000, 261120), std::span(right).subspan(c * 256000, 261120), 1);
      ASSERT_TRUE(chunk);
      // Dropping 2,560 samples at either end leaves 256,000 per chunk, and the joined middles line
      // up with the window: kept_left[j] belongs to window sample j.
      kept_left.insert(kept_left.end(), chunk->front().left.begin() + 2560, chunk->front().left.begin() + 258560);
      kept_right.insert(kept_right.end(), chunk->front().right.begin() + 2560, chunk->front().right.begin() + 258560);
    }
    for (std::size_t j = keep_from; j < keep_to; ++j) {
      // For the second segment j = 44,100 lands on song sample 661,500, and the last j, 88,200, on
      // 705,600.
      const std::size_t i = song_at + j - keep_from;
      ASSERT_EQ(out->instrumental.left[i], kept_left[j] * 1.025f) << i;
      ASSERT_EQ(out->instrumental.right[i], kept_right[j] * 1.025f) << i;
      ASSERT_EQ(out->vocals.left[i], mix.left[i] - kept_left[j] * 1.025f) << i;
    }
  };
  expect_segment(0, 705600, 3, 0, 661500, 0);
  expect_segment(617400, 88201, 1, 44100, 88201, 661500);
}

TEST(Separate, CancelIsReadBeforeEachSegment) {
  Separator s = load("zeros.onnx");
  // The shortest length that needs two segments, so there is one flag check between them.
  const Stereo mix = song(705601, 3, 0.5f);
  {
    const std::atomic<bool> cancel{true};
    int calls = 0;
    auto out = s.separate(mix, cancel, [&](float) { ++calls; });
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().text(), "Separation cancelled");
    EXPECT_EQ(calls, 0);
  }
  {
    // Asked for during the first of two segments: seen before the second.
    std::atomic<bool> cancel{false};
    std::vector<float> reports;
    // Progress is reported once a segment is done, so setting the flag here puts the request
    // between the first segment and the check before the second.
    auto out = s.separate(mix, cancel, [&](float p) {
      reports.push_back(p);
      cancel = true;
    });
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, separate::SeparateError::Kind::Cancelled);
    EXPECT_EQ(reports, std::vector<float>{0.5f});
  }
  {
    // Asked for during the last segment: not seen, the call completes.
    std::atomic<bool> cancel{false};
    int calls = 0;
    auto out = s.separate(mix, cancel, [&](float p) {
      ++calls;
      if (p == 1.0f) cancel = true;
    });
    ASSERT_TRUE(out);
    EXPECT_EQ(calls, 2);
  }
}

}  // namespace
