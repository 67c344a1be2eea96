// Symbol clusters, tokenizing and the word acceptor.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "fsa.hpp"
#include "symbols.hpp"
#include "tokenize.hpp"

namespace {

using pemra::Label;
using pemra::testing::table;
using Parts = std::vector<Label>;

TEST(LoadClusters, ReadsPartsFromTheSeparatorOfSymbolOne) {
  // 0 <eps>, 1 |, 2 _, 3 a, 4 b, 5 a|b, 6 |a||b| (empty pieces), 7 x|y (no parts
  // are symbols), 8 b|a|zz (zz is no symbol)
  const auto t = table({"<eps>", "|", "_", "a", "b", "a|b", "|a||b|", "x|y", "b|a|zz"});
  const pemra::Clusters c = pemra::load_clusters(t);
  // Ids 0 and 1 get no entry at all, unlike id 7 below, whose entry exists but is empty.
  EXPECT_EQ(c.parts_of.count(0), 0u);
  EXPECT_EQ(c.parts_of.count(1), 0u);
  EXPECT_EQ(c.parts_of.at(2), (Parts{2}));
  EXPECT_EQ(c.parts_of.at(3), (Parts{3}));
  EXPECT_EQ(c.parts_of.at(5), (Parts{3, 4}));
  // Splitting gives empty pieces around a and b; they are skipped, so the parts equal those of id
  // 5.
  EXPECT_EQ(c.parts_of.at(6), (Parts{3, 4}));
  EXPECT_EQ(c.parts_of.at(7), Parts{});
  // Parts keep the order of the text, not of the ids, and the unknown piece is dropped while the
  // rest of the cluster stays.
  EXPECT_EQ(c.parts_of.at(8), (Parts{4, 3}));
  EXPECT_EQ(c.id_of.at(Parts{3, 4}), 6u);  // the later symbol with these parts wins
  // An empty part list is indexed too, so a lookup with no labels finds id 7.
  EXPECT_EQ(c.id_of.at(Parts{}), 7u);
  EXPECT_EQ(c.id_of.at(Parts{4}), 4u);
  // Counts parts that were found, not pieces of text: id 8 has three pieces but only two parts.
  EXPECT_EQ(c.max_len, 2u);
}

TEST(LoadClusters, SeparatorComesFromTheTable) {
  const auto t = table({"<eps>", "+", "_", "a", "b", "a+b+a", "a|b"});
  const pemra::Clusters c = pemra::load_clusters(t);
  EXPECT_EQ(c.parts_of.at(5), (Parts{3, 4, 3}));
  // The text holds no "+", so it stays whole and is its own single part, as a plain symbol is.
  EXPECT_EQ(c.parts_of.at(6), (Parts{6}));  // "|" is no separator here
  EXPECT_EQ(c.max_len, 3u);
}

TEST(LoadClusters, SmallTablesHaveNoClustersAndMaxLenOne) {
  // Even with no entries the longest length is 1, not 0.
  EXPECT_EQ(pemra::load_clusters(table({})).max_len, 1u);
  const pemra::Clusters one = pemra::load_clusters(table({"<eps>"}));
  EXPECT_TRUE(one.parts_of.empty());
  EXPECT_EQ(one.max_len, 1u);
}

TEST(Tokenize, OneTokenPerCharacterOrBetweenDelimiters) {
  const auto t = table({"<eps>", "|", "_", "ក", "ា", "ab", "c", ""});
  struct Case {
    const char* word;
    const char* delim;
    Parts labels;
  };
  // The first word is one written syllable but two code points of three bytes each, so splitting
  // must follow code points, not bytes or visible characters. In the last case the whole word is
  // one token and is not in the table; splitting it per character would have found "c" and
  // returned 6.
  const Case cases[] = {
      {"កា", "", {3, 4}},
      {"", "", {}},
      {"ab c", " ", {5, 6}},
      {"ab  c", " ", {5, 7, 6}},  // an empty token between two delimiters
      {"ab c", "ab", {}},         // a delimiter of two characters never splits
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pemra::tokenize_to_labels(c.word, c.delim, t), c.labels) << c.word << "/" << c.delim;
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(Tokenize, EachMissingTokenIsDroppedWithItsNotice) {
  const auto t = table({"<eps>", "|", "_", "a"});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pemra::tokenize_to_labels("xaxé", "", t), (Parts{3}));
  // Notices come in word order and are not merged for the repeated x. The two-byte é is reported
  // once as a whole character, and the a between them still gets its label.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Symbol: 'x' not found in input symbols table.\nMapping to null...\n"
            "Symbol: 'x' not found in input symbols table.\nMapping to null...\n"
            "Symbol: 'é' not found in input symbols table.\nMapping to null...\n");
}

TEST(WordAcceptor, AddsClusterArcsAfterTheSingleLabelArc) {
  // 3 a, 4 b, 5 c, 6 a|b, 7 a|b|c, 8 b|c
  const auto t = table({"<eps>", "|", "_", "a", "b", "c", "a|b", "a|b|c", "b|c"});
  const pemra::Clusters c = pemra::load_clusters(t);
  const fst::StdVectorFst a = pemra::word_acceptor({3, 4, 5}, c, t);
  // One state stands before each label and one after the last, so three labels need four states,
  // with state 3 final.
  ASSERT_EQ(a.NumStates(), 4);
  EXPECT_EQ(a.Start(), 0);
  EXPECT_EQ(a.Final(3), fst::TropicalWeight::One());
  // Collects arcs in stored order without sorting, so the comparisons below also check that
  // shorter spans come first.
  auto arcs_of = [&](int s) {
    std::vector<std::pair<int, int>> out;  // (label, next state)
    for (fst::ArcIterator<fst::StdVectorFst> it(a, s); !it.Done(); it.Next()) {
      EXPECT_EQ(it.Value().ilabel, it.Value().olabel);
      EXPECT_EQ(it.Value().weight, fst::TropicalWeight::One());
      out.emplace_back(it.Value().ilabel, it.Value().nextstate);
    }
    return out;
  };
  // An arc advances by as many labels as its symbol has parts: a goes to state 1, a|b to 2 and
  // a|b|c to 3.
  EXPECT_EQ(arcs_of(0), (std::vector<std::pair<int, int>>{{3, 1}, {6, 2}, {7, 3}}));
  // Only clusters matching the labels from this position on appear, so b|c starts here and ends at
  // state 3.
  EXPECT_EQ(arcs_of(1), (std::vector<std::pair<int, int>>{{4, 2}, {8, 3}}));
  EXPECT_EQ(arcs_of(2), (std::vector<std::pair<int, int>>{{5, 3}}));
  EXPECT_EQ(arcs_of(3).size(), 0u);
  ASSERT_NE(a.InputSymbols(), nullptr);
  ASSERT_NE(a.OutputSymbols(), nullptr);
  EXPECT_EQ(a.InputSymbols()->Find(6), "a|b");
  EXPECT_EQ(a.OutputSymbols()->Find(6), "a|b");
}

TEST(WordAcceptor, WithoutClustersIsAChain) {
  const auto t = table({"<eps>", "|", "_", "a"});
  // Symbol 3 is listed in the clusters as its own single part, yet it must not add a second arc
  // beside the plain one; two labels give exactly two arcs.
  const fst::StdVectorFst a = pemra::word_acceptor({3, 3}, pemra::load_clusters(t), t);
  EXPECT_EQ(a.NumStates(), 3);
  EXPECT_EQ(a.NumArcs(0) + a.NumArcs(1) + a.NumArcs(2), 2u);
}

}  // namespace
