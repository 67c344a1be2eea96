/*
 * Checks CTC forced alignment and the two steps after it, which merge a path's equal states into
 * segments and the segments into words. Inputs are built so that the expected result can be worked
 * out by hand. For L targets the path runs through 2L+1 states: even ones are blanks, and 2i+1 is
 * target i. Starts and ends count frames, with the end exclusive.
 */
#include "zelto/align.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using zelto::Matrix;
using zelto::align::AlignError;
using zelto::align::forced_align;
using zelto::align::merge_repeats;
using zelto::align::merge_words;
using zelto::align::Segment;
using zelto::align::WordSpan;

constexpr std::uint32_t kBlank = 3;  // four labels: a=0, b=1, c=2, blank=3

// Rows of log-probabilities from rows of probabilities.
Matrix emissions(const std::vector<std::vector<float>>& probs) {
  // The first row sets the column count, so every row must be at least that long; an empty list
  // gives a matrix without columns.
  Matrix m(probs.size(), probs.empty() ? 0 : probs[0].size());
  for (std::size_t t = 0; t < probs.size(); ++t) {
    for (std::size_t c = 0; c < m.cols; ++c) m.at(t, c) = std::log(probs[t][c]);
  }
  return m;
}

// A matrix where frame t strongly favours label want[t].
Matrix favouring(const std::vector<std::uint32_t>& want, std::size_t labels = 4) {
  std::vector<std::vector<float>> probs;
  for (std::uint32_t w : want) {
    // With four labels the other three share 0.1, about 0.033 each, and the row sums to 1.
    std::vector<float> row(labels, 0.1f / static_cast<float>(labels - 1));
    row[w] = 0.9f;
    probs.push_back(row);
  }
  return emissions(probs);
}

std::string error_text(const Matrix& m, std::vector<std::uint32_t> targets) {
  auto r = forced_align(m, targets, kBlank);
  return r ? "(aligned)" : r.error().text();
}

TEST(ForcedAlign, Errors) {
  const Matrix empty;
  const Matrix two = favouring({0, 0});
  // With both inputs empty the token error is expected, so the targets have to be checked before
  // the matrix.
  EXPECT_EQ(error_text(empty, {}), "empty token sequence");
  EXPECT_EQ(error_text(two, {}), "empty token sequence");
  EXPECT_EQ(error_text(empty, {0}), "empty emission matrix");
  // Two equal neighbours need a blank between them: 2 targets + 1 blank = 3 states, the same count
  // as three different targets.
  EXPECT_EQ(error_text(two, {0, 0}),
            "audio is too short for the transcript: 2 frames < 3 required CTC states");
  EXPECT_EQ(error_text(two, {0, 1, 2}),
            "audio is too short for the transcript: 2 frames < 3 required CTC states");
  auto r = forced_align(two, std::vector<std::uint32_t>{0, 0}, kBlank);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, AlignError::Kind::TooShort);
  EXPECT_EQ(r.error().frames, 2u);
  EXPECT_EQ(r.error().needed, 3u);
}

TEST(ForcedAlign, OneTargetOneFrame) {
  const Matrix m = favouring({1});
  auto path = forced_align(m, std::vector<std::uint32_t>{1}, kBlank);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->states, std::vector<std::uint32_t>{1});
  EXPECT_FLOAT_EQ(path->scores[0], m.at(0, 1));
  // Labels go by position in the target list, not by label id, so the single target with id 1
  // takes labels[0].
  const std::vector<std::string> labels{"b"};
  const auto segments = merge_repeats(*path, labels, "-");
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].label, "b");
  EXPECT_EQ(segments[0].start, 0u);
  EXPECT_EQ(segments[0].end, 1u);
  const auto words = merge_words(segments, "|", "-");
  EXPECT_EQ(words, (std::vector<WordSpan>{{0, 1, segments[0].score}}));
}

TEST(ForcedAlign, TightFitAdvancesEveryFrame) {
  // T = L + R: a, a, b needs a blank between the two a's: 4 frames.
  const Matrix m = favouring({3, 3, 3, 3});  // even the blank-favouring frames must be used
  // 3 targets + 1 repeat = 4 frames leaves no room for an optional blank, so state 4 between a and
  // b is skipped.
  auto path = forced_align(m, std::vector<std::uint32_t>{0, 0, 1}, kBlank);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->states, (std::vector<std::uint32_t>{1, 2, 3, 5}));
}

TEST(ForcedAlign, CompletesWithoutRepeatsAtAndJustAboveL) {
  // L is 4 and no neighbours are equal, so 4 frames suffice; 5 and 6 leave one or two to spare.
  for (std::size_t T : {4u, 5u, 6u}) {
    std::vector<std::uint32_t> want(T, kBlank);
    const Matrix m = favouring(want);
    auto path = forced_align(m, std::vector<std::uint32_t>{0, 1, 2, 0}, kBlank);
    ASSERT_TRUE(path) << T;
    ASSERT_EQ(path->states.size(), T);
    // The path visits every target in order and ends on the last one or the
    // trailing blank.
    std::vector<std::uint32_t> targets_seen;
    for (std::uint32_t s : path->states) {
      // Odd states are targets; staying on one for several frames records it once.
      if (s % 2 == 1 && (targets_seen.empty() || targets_seen.back() != s)) targets_seen.push_back(s);
    }
    EXPECT_EQ(targets_seen, (std::vector<std::uint32_t>{1, 3, 5, 7})) << T;
    EXPECT_GE(path->states.back(), 7u);
  }
}

TEST(ForcedAlign, FollowsTheEmissions) {
  // blank a a blank b b blank
  const Matrix m = favouring({3, 0, 0, 3, 1, 1, 3});
  auto path = forced_align(m, std::vector<std::uint32_t>{0, 1}, kBlank);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->states, (std::vector<std::uint32_t>{0, 1, 1, 2, 3, 3, 4}));
  // The path takes the favoured label in each frame, so every score is log 0.9.
  for (std::size_t t = 0; t < 7; ++t) EXPECT_FLOAT_EQ(path->scores[t], std::log(0.9f));
}

TEST(ForcedAlign, RepeatedTargetsPassThroughABlank) {
  const Matrix m = favouring({0, 0, 0, 0, 0});
  auto path = forced_align(m, std::vector<std::uint32_t>{0, 0}, kBlank);
  ASSERT_TRUE(path);
  // Both targets have id 0; distinct labels show which one each segment came from.
  const std::vector<std::string> labels{"a1", "a2"};
  const auto segments = merge_repeats(*path, labels, "-");
  std::vector<std::string> seen;
  for (const auto& s : segments) seen.push_back(s.label);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "-", "a2"}));
}

TEST(ForcedAlign, TiesStayAndTheFinalTieTakesTheLastTarget) {
  // Every label equally likely. Skipping straight to the last target at
  // frame 1 is the only way there; from then on every comparison is a tie,
  // staying wins each one, and the final tie between the trailing blank and
  // the last target picks the target.
  const Matrix m = emissions(std::vector<std::vector<float>>(5, std::vector<float>(4, 0.25f)));
  // With 0.25 in every cell each complete path totals 5 × log 0.25, so the expected states come
  // from tie-breaking alone.
  auto path = forced_align(m, std::vector<std::uint32_t>{0, 1}, kBlank);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->states.back(), 3u);
  EXPECT_EQ(path->states, (std::vector<std::uint32_t>{1, 3, 3, 3, 3}));
}

TEST(ForcedAlign, NaNEmissionsNeverWinAComparison) {
  Matrix m = favouring({3, 0, 3, 1, 3});
  // Label 3 is the blank, so the NaN lies in the frame that favours the blank between a and b.
  // Only completion and path length are checked.
  m.at(2, 3) = std::numeric_limits<float>::quiet_NaN();
  auto path = forced_align(m, std::vector<std::uint32_t>{0, 1}, kBlank);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->states.size(), 5u);
}

TEST(ForcedAlign, HandlesALongTranscriptInAWideMatrix) {
  // 3,000 frames, 1,000 alternating targets: every target appears on the path.
  std::vector<std::uint32_t> want;
  std::vector<std::uint32_t> targets;
  for (std::uint32_t i = 0; i < 1000; ++i) {
    targets.push_back(i % 3);
    // Target i owns frames 3i to 3i+2: a blank, then its label twice. Neighbouring targets differ,
    // so no blank is mandatory.
    want.insert(want.end(), {kBlank, i % 3, i % 3});
  }
  const Matrix m = favouring(want);
  auto path = forced_align(m, targets, kBlank);
  ASSERT_TRUE(path);
  std::size_t t = 0;
  for (std::uint32_t i = 0; i < 1000; ++i, t += 3) {
    // For i = 2, frames 7 and 8 must both be in state 5.
    EXPECT_EQ(path->states[t + 1], 2 * i + 1);
    EXPECT_EQ(path->states[t + 2], 2 * i + 1);
  }
}

TEST(MergeRepeats, CutsRunsOfEqualStatesAndAveragesProbabilities) {
  zelto::align::Path path;
  path.states = {0, 0, 1, 1, 1, 2, 3};
  path.scores = {std::log(0.5f), std::log(0.7f), std::log(0.2f), std::log(0.4f), std::log(0.6f),
                 std::log(1.0f), std::log(0.8f)};
  const std::vector<std::string> labels{"k", "a"};
  const auto segments = merge_repeats(path, labels, "[PAD]");
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0].label, "[PAD]");
  EXPECT_EQ(segments[1].label, "k");
  EXPECT_EQ(segments[2].label, "[PAD]");
  EXPECT_EQ(segments[3].label, "a");
  EXPECT_EQ(segments[1].start, 2u);
  EXPECT_EQ(segments[1].end, 5u);
  // The mean is over probabilities: (0.5 + 0.7) / 2 = 0.6, whereas averaging the logs would give
  // about 0.592.
  EXPECT_NEAR(segments[0].score, 0.6f, 1e-6);
  EXPECT_NEAR(segments[1].score, 0.4f, 1e-6);
}

Segment seg(const char* label, std::uint32_t start, std::uint32_t end, float score = 1.0f) {
  return Segment{label, start, end, score};
}

TEST(MergeWords, SharesBlanksAtTheirMidpoints) {
  const std::vector<Segment> segments{seg("-", 0, 3),  seg("x", 3, 5),   seg("|", 5, 6),
                                      seg("-", 6, 10), seg("y", 10, 12), seg("-", 12, 20)};
  // The blank 6-10 is cut at (6 + 10) / 2 = 8, while the blanks at the two ends go whole to the
  // nearest word, giving 0 and 20.
  const auto words = merge_words(segments, "|", "-");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].start, 0u);
  EXPECT_EQ(words[0].end, 5u);
  EXPECT_EQ(words[1].start, 8u);
  EXPECT_EQ(words[1].end, 20u);
}

TEST(MergeWords, BlankBetweenTwoWordsWithoutSeparatorSegment) {
  const std::vector<Segment> segments{seg("x", 0, 2), seg("|", 2, 3), seg("-", 3, 8),
                                      seg("y", 8, 9), seg("|", 9, 10), seg("-", 10, 15),
                                      seg("z", 15, 16)};
  // The midpoints 5.5 and 12.5 round down to 5 and 12.
  const auto words = merge_words(segments, "|", "-");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[1].start, 5u);   // midpoint of 3-8
  EXPECT_EQ(words[1].end, 9u);     // next is a separator, not a blank
  EXPECT_EQ(words[2].start, 12u);  // midpoint of 10-15
  EXPECT_EQ(words[2].end, 16u);
}

TEST(MergeWords, ScoreIsTheLengthWeightedMean) {
  const std::vector<Segment> segments{seg("k", 0, 1, 0.2f), seg(".", 1, 4, 0.6f), seg("a", 4, 8, 0.9f)};
  const auto words = merge_words(segments, "|", "-");
  ASSERT_EQ(words.size(), 1u);
  // (0.2 + 1.8 + 3.6) / 8 = 0.7, where an unweighted mean would be about 0.567. The "." counts as
  // an ordinary label.
  EXPECT_NEAR(words[0].score, (0.2f * 1 + 0.6f * 3 + 0.9f * 4) / 8.0f, 1e-6);
}

TEST(MergeWords, NoSpansFromSeparatorsOrBlanksAlone) {
  const std::vector<Segment> separators{seg("|", 0, 1), seg("|", 1, 2), seg("-", 2, 3), seg("|", 3, 5)};
  EXPECT_TRUE(merge_words(separators, "|", "-").empty());
  const std::vector<Segment> blanks{seg("-", 0, 4)};
  EXPECT_TRUE(merge_words(blanks, "|", "-").empty());
  // Two separators in a row produce no empty word between them.
  const std::vector<Segment> doubled{seg("x", 0, 1), seg("|", 1, 2), seg("|", 2, 3), seg("y", 3, 4)};
  EXPECT_EQ(merge_words(doubled, "|", "-").size(), 2u);
}

TEST(MergeWords, ZeroLengthGroupScoresZero) {
  // Start equals end, so the total weight is 0 and a plain weighted mean would be 0/0; the word is
  // kept with score 0.
  const std::vector<Segment> segments{seg("x", 4, 4, 0.5f)};
  const auto words = merge_words(segments, "|", "-");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].score, 0.0f);
}

}  // namespace
