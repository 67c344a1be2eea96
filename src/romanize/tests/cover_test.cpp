#include "romanize/cover.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace vnk_lib::romanize;

const std::string KA = "\u1780", KHA = "\u1781", KO = "\u1782", NGO = "\u1784";
const std::string AA = "\u17B6", COENG = "\u17D2", I = "\u17B7";

std::function<bool(const std::string&)> lexicon_of(std::set<std::string> words) {
  return [words = std::move(words)](const std::string& w) { return words.count(w) > 0; };
}

TEST(Clusters, SignsJoinTheirBase) {
  EXPECT_EQ(orthographic_clusters(KA + AA + KHA + COENG + KO + I + NGO),
            (std::vector<std::string>{KA + AA, KHA + COENG + KO + I, NGO}));
  // A sign at the start starts the first cluster; the signs after it join it.
  EXPECT_EQ(orthographic_clusters(AA + I + KA), (std::vector<std::string>{AA + I, KA}));
  EXPECT_EQ(orthographic_clusters("a" + KA), (std::vector<std::string>{"a", KA}));
  EXPECT_TRUE(orthographic_clusters("").empty());
}

TEST(CheapestCover, EmptyLexiconGuessesTheWholeWord) {
  EXPECT_EQ(cheapest_cover(KA + AA + KHA, nullptr), (std::vector<Piece>{{KA + AA + KHA, false}}));
  EXPECT_TRUE(cheapest_cover("", nullptr).empty());
}

TEST(CheapestCover, TiesKeepTheLongerUnlistedPiece) {
  // Two known clusters (1 + 1) tie with one unlisted piece of two (0.5*2 + 1).
  const auto lex = lexicon_of({KA + AA, KHA + AA});
  EXPECT_EQ(cheapest_cover(KA + AA + KHA + AA, lex), (std::vector<Piece>{{KA + AA + KHA + AA, false}}));
  // Known two-cluster piece plus one unlisted (2.5) ties with three unlisted (2.5).
  const auto lex2 = lexicon_of({KA + AA + KHA + AA});
  EXPECT_EQ(cheapest_cover(KA + AA + KHA + AA + KO, lex2),
            (std::vector<Piece>{{KA + AA + KHA + AA + KO, false}}));
}

TEST(CheapestCover, AThreeClusterWordPaysOff) {
  const std::string known = KA + AA + KHA + AA + KO + AA;
  EXPECT_EQ(cheapest_cover(known + NGO + I, lexicon_of({known})),
            (std::vector<Piece>{{known, true}, {NGO + I, false}}));
}

TEST(CheapestCover, ALoneConsonantIsNeverKnownInsideALongerWord) {
  const auto lex = lexicon_of({KA, KHA + AA + KO + AA + NGO + AA});
  const auto cover = cheapest_cover(KA + KHA + AA + KO + AA + NGO + AA, lex);
  EXPECT_EQ(cover, (std::vector<Piece>{{KA, false}, {KHA + AA + KO + AA + NGO + AA, true}}));
  // A lone consonant that is the whole word is looked up.
  EXPECT_EQ(cheapest_cover(KA, lex), (std::vector<Piece>{{KA, true}}));
}

TEST(WellFormed, Syllables) {
  const std::pair<std::string, bool> cases[] = {
      {"k ɑ m . p u", true},
      {"s t r aa j ŋ", true},       // three before, two after
      {"s t r k aa", false},        // four before
      {"k aa j ŋ k", false},        // three after
      {"k a aa", false},            // two vowels
      {"k n", false},               // no vowel
      {"", false},
      {"k a .  . p u", false},      // an empty syllable
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(well_formed(text), ok) << text;
}

TEST(CandidatePronunciation, NormalizesTrimsAndDropsEmptyParts) {
  EXPECT_EQ(candidate_pronunciation("kɑm..pu."), "k ɑ m . p u");
  EXPECT_EQ(candidate_pronunciation(""), "");
}

}  // namespace
