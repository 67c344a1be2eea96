// Reading paths arc by arc, keeping one path per output, and the result list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fst_model.hpp"
#include "nbest.hpp"
#include "path_filter.hpp"

namespace {

using pemra::Label;
using pemra::Path;
using Parts = std::vector<Label>;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct FilterFixture : ::testing::Test {
  // 3 and 4 are phones, 5 = [3, 2] (2 is vetoed), 6 = [1, 4, 0].
  std::unordered_map<Label, Parts> parts_of{{2, {2}}, {3, {3}}, {4, {4}}, {5, {3, 2}}, {6, {1, 4, 0}}};
  std::set<Label> veto{0, 1, 2};
  // Built from the two members above, so it must stay declared after them.
  pemra::M2MPathFilter filter{parts_of, veto};
};

TEST_F(FilterFixture, SkipsOnlyWeightlessEpsilonArcs) {
  Path p;
  // 1/1024 is about 0.000977 and exact in float, so the limit and its negative check that the
  // bound is inclusive on both sides, while 0.001 lies beyond it.
  const float limit = 1.0f / 1024.0f;
  filter.extend(p, fst::StdArc(0, 0, 0.0f, 1));
  filter.extend(p, fst::StdArc(0, 0, limit, 1));
  filter.extend(p, fst::StdArc(0, 0, -limit, 1));
  EXPECT_TRUE(p.weights.empty());
  filter.extend(p, fst::StdArc(0, 0, 0.001f, 1));  // just outside
  filter.extend(p, fst::StdArc(7, 0, 0.0f, 1));    // input not epsilon
  filter.extend(p, fst::StdArc(0, 1, 0.0f, 1));    // output not epsilon
  EXPECT_EQ(p.ilabels, (Parts{0, 7, 0}));
  EXPECT_EQ(p.olabels, (Parts{0, 0, 1}));
  EXPECT_EQ(p.weights, (std::vector<float>{0.001f, 0.0f, 0.0f}));
  EXPECT_TRUE(p.uniques.empty());  // epsilon and symbol 1 have no parts
  EXPECT_FLOAT_EQ(p.total, 0.001f);
}

TEST_F(FilterFixture, SpellsClustersAndLeavesVetoedIdsOut) {
  Path p;
  filter.extend(p, fst::StdArc(9, 5, 1.5f, 1));
  filter.extend(p, fst::StdArc(9, 6, 0.25f, 1));
  filter.extend(p, fst::StdArc(9, 2, 0.25f, 1));
  filter.extend(p, fst::StdArc(9, 4, 0.5f, 1));
  // Label 5 gives 3, label 6 gives 4, label 2 gives nothing and label 4 gives another 4. Repeats
  // are kept, and a vetoed label still leaves its arc in olabels and its weight in the total.
  EXPECT_EQ(p.uniques, (Parts{3, 4, 4}));
  EXPECT_EQ(p.olabels, (Parts{5, 6, 2, 4}));
  EXPECT_FLOAT_EQ(p.total, 2.5f);
}

TEST(LogSum, AddsProbabilities) {
  // Weights are negative logs, so infinity is probability zero and the other argument must come
  // back exactly, without rounding.
  EXPECT_EQ(pemra::log_sum(kInf, 2.0f), 2.0f);
  EXPECT_EQ(pemra::log_sum(3.0f, kInf), 3.0f);
  EXPECT_EQ(pemra::log_sum(kInf, kInf), kInf);
  // Two equal weights double the probability, which lowers the weight by ln 2, here from 1 to
  // about 0.307.
  EXPECT_NEAR(pemra::log_sum(1.0f, 1.0f), 1.0f - std::log(2.0f), 1e-6);
  EXPECT_NEAR(pemra::log_sum(1.0f, 3.0f), -std::log(std::exp(-1.0f) + std::exp(-3.0f)), 1e-6);
  // Compared exactly, so the computation may not depend on argument order even in its last bit.
  EXPECT_EQ(pemra::log_sum(1.0f, 3.0f), pemra::log_sum(3.0f, 1.0f));
}

// Leaves ilabels and olabels empty and stores the total as the single weight, so that weights
// later reveals which of two paths with equal uniques was kept.
Path path(Parts uniques, float total) {
  Path p;
  p.uniques = std::move(uniques);
  p.total = total;
  p.weights = {total};
  return p;
}

TEST(PathAccumulator, KeepsTheFirstPathOfEachOutput) {
  for (bool accumulate : {false, true}) {
    pemra::PathAccumulator acc;
    EXPECT_TRUE(acc.push(path({3, 4}, 1.0f), accumulate));
    EXPECT_TRUE(acc.push(path({4}, 2.0f), accumulate));
    EXPECT_FALSE(acc.push(path({3, 4}, 3.0f), accumulate));
    // An empty output is a key like the others and gets its own place in the order.
    EXPECT_TRUE(acc.push(path({}, 4.0f), accumulate));
    EXPECT_EQ(acc.order, (std::vector<Parts>{{3, 4}, {4}, {}}));
    const Path& kept = acc.paths.at({3, 4});
    EXPECT_EQ(kept.weights, (std::vector<float>{1.0f}));  // the first path's arcs stay
    // The repeated output is refused in both modes, but with accumulate its probability is merged:
    // weights 1 and 3 give about 0.873. Without it the total stays 1.
    EXPECT_EQ(kept.total, accumulate ? pemra::log_sum(1.0f, 3.0f) : 1.0f);
  }
}

// Three distinct outputs, lightest first, so neither merging nor reordering blurs which path a
// result came from.
pemra::PathAccumulator three_paths() {
  pemra::PathAccumulator acc;
  acc.push(path({3}, 1.0f), false);
  acc.push(path({4}, 2.0f), false);
  acc.push(path({5}, 3.0f), false);
  return acc;
}

TEST(PostProcess, RawTotalsWhenCutsAreOff) {
  pemra::decode::DecodeOptions o;
  // With both cuts at 99 the weights must come back as pushed; normalising would turn the first
  // from 1 into about 0.408.
  o.pmass = 99.0;
  o.threshold = 99.0f;
  const auto out = pemra::decode::post_process(three_paths(), o);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].uniques, (Parts{3}));
  EXPECT_EQ(out[0].path_weight, 1.0f);
  EXPECT_EQ(out[2].path_weight, 3.0f);
  EXPECT_EQ(out[1].weights, (std::vector<float>{2.0f}));
}

TEST(PostProcess, ThresholdSkipsHeavyPaths) {
  pemra::decode::DecodeOptions o;
  o.threshold = 1.5f;
  const auto out = pemra::decode::post_process(three_paths(), o);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].path_weight, 1.0f);
}

TEST(PostProcess, MaxPathsStopsTheListButKeepsOne) {
  pemra::decode::DecodeOptions o;
  // The expected sizes are 1, 1, 2 and 3: zero still yields one path, and 5 is bounded by the
  // three that exist.
  for (std::size_t max : {0u, 1u, 2u, 5u}) {
    o.max_paths = max;
    EXPECT_EQ(pemra::decode::post_process(three_paths(), o).size(), std::min<std::size_t>(std::max<std::size_t>(max, 1), 3));
  }
}

TEST(PostProcess, PmassNormalisesAndStopsOnceTheMassIsKept) {
  // The weight of all three paths together, about 0.592. Subtracting it gives normalised weights
  // of about 0.408, 1.408 and 2.408, or probabilities 0.665, 0.245 and 0.090.
  const float z = pemra::log_sum(pemra::log_sum(1.0f, 2.0f), 3.0f);
  pemra::decode::DecodeOptions o;
  // The three normalised probabilities sum to 1, a weight of 0, so the kept mass cannot get down
  // to -1.
  o.pmass = -1.0;  // never reached: every path, normalised
  auto out = pemra::decode::post_process(three_paths(), o);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FLOAT_EQ(out[0].path_weight, 1.0f - z);
  EXPECT_FLOAT_EQ(out[2].path_weight, 3.0f - z);

  o.pmass = 50.0;  // the first path's mass already passes
  out = pemra::decode::post_process(three_paths(), o);
  ASSERT_EQ(out.size(), 1u);

  o.pmass = -1.0;
  // About 0.908, between the first two normalised weights. The raw weight 1 of the first path
  // would already exceed it, so the test tells the two scales apart.
  o.threshold = 1.0f - z + 0.5f;  // the threshold applies to the normalised weight
  out = pemra::decode::post_process(three_paths(), o);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].path_weight, 1.0f - z);
}

TEST(PostProcess, EmptyAccumulatorGivesNothing) {
  EXPECT_TRUE(pemra::decode::post_process({}, {}).empty());
}

TEST(NbestSchedule, GrowsFromEightNToTwoHundredFiftySixN) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  // Eight times 1 would be 8, so 16 is a lower bound; for 8 the product 64 applies. The cap
  // likewise has a floor of 1024 until 256 times n exceeds it.
  EXPECT_EQ(pemra::first_k(1), 16u);
  EXPECT_EQ(pemra::first_k(8), 64u);
  EXPECT_EQ(pemra::k_cap(1), 1024u);
  EXPECT_EQ(pemra::k_cap(8), 2048u);
  // Eight times this value overflows size_t, and so does 256 times the one below; both must
  // saturate at the maximum instead of wrapping to a small count.
  EXPECT_EQ(pemra::first_k(kMax / 2), kMax);
  EXPECT_EQ(pemra::k_cap(kMax / 100), kMax);
}

}  // namespace
