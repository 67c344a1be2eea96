#include "romanize/cover.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

#include "vnk/utf8.hpp"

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

// The cover by its definition: every (start, end) pair of boundaries tried,
// each entry keeping the pieces that reach it.
std::vector<Piece> reference_cover(std::string_view word, const std::function<bool(const std::string&)>& in_lexicon) {
  const std::vector<std::string> clusters = orthographic_clusters(word);
  const std::size_t n = clusters.size();
  std::vector<std::optional<std::pair<float, std::vector<Piece>>>> table(n + 1);
  table[0] = std::pair<float, std::vector<Piece>>{0.0f, {}};
  for (std::size_t s = 0; s < n; ++s) {
    std::string text;
    for (std::size_t e = s + 1; e <= n; ++e) {
      text += clusters[e - 1];
      const std::u32string cps = vnk::utf8::decode(text);
      const bool lone = e - s == 1 && n > 1 && cps.size() == 1 && cps[0] >= 0x1780 && cps[0] <= 0x17A2;
      const bool known = in_lexicon && !lone && in_lexicon(text);
      const float cost = table[s]->first + (known ? 1.0f : 0.5f * static_cast<float>(e - s) + 1.0f);
      if (!table[e] || table[e]->first > cost) {
        table[e] = table[s];
        table[e]->first = cost;
        table[e]->second.push_back(Piece{text, known});
      }
    }
  }
  std::vector<Piece> merged;
  for (const Piece& piece : table[n]->second) {
    if (!piece.known && !merged.empty() && !merged.back().known) {
      merged.back().text += piece.text;
    } else {
      merged.push_back(piece);
    }
  }
  return merged;
}

TEST(CheapestCover, BoundedLookupsGiveTheCoverOfEveryPair) {
  // Random words over a few clusters and random lexicons of their pieces,
  // ties and lone consonants included.
  const std::string alphabet[] = {KA, KHA, KO + AA, NGO + I, KHA + COENG + KO, "a"};
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> clusters;
    const std::size_t n = rng() % 16;
    for (std::size_t i = 0; i < n; ++i) clusters.push_back(alphabet[rng() % std::size(alphabet)]);
    std::string word;
    for (const auto& c : clusters) word += c;
    std::set<std::string> words;
    std::size_t longest = 0;
    for (int w = 0; w < 6 && n > 0; ++w) {
      const std::size_t s = rng() % n;
      const std::size_t e = s + 1 + rng() % std::min<std::size_t>(n - s, 7);
      std::string piece;
      for (std::size_t i = s; i < e; ++i) piece += clusters[i];
      words.insert(piece);
      longest = std::max(longest, piece.size());
    }
    const auto lex = lexicon_of(words);
    ASSERT_EQ(cheapest_cover(word, lex, longest), reference_cover(word, lex)) << word;
    ASSERT_EQ(cheapest_cover(word, nullptr, 0), reference_cover(word, nullptr)) << word;
  }
}

TEST(CheapestCover, ALongWordLooksUpOnlyPiecesNoLongerThanTheLongestEntry) {
  // A six-cluster lexicon word between lone consonants, 1,000 times over.
  const std::string known = KA + AA + KHA + AA + KO + AA + NGO + AA + KHA + I + KO + I;
  std::string word;
  std::vector<Piece> expected;
  for (int i = 0; i < 1000; ++i) {
    word += known + NGO;
    expected.push_back({known, true});
    expected.push_back({NGO, false});
  }
  std::size_t lookups = 0;
  std::size_t longest_asked = 0;
  const std::set<std::string> words{known};
  auto lex = [&](const std::string& w) {
    ++lookups;
    longest_asked = std::max(longest_asked, w.size());
    return words.count(w) > 0;
  };
  EXPECT_EQ(cheapest_cover(word, lex, known.size()), expected);
  EXPECT_LE(longest_asked, known.size());
  // 7,000 boundaries, each looked up from at most the six starts within reach.
  EXPECT_LE(lookups, 7000u * 6u);
}

TEST(GuessRuns, WholeClustersUpToTheMostLetters) {
  const std::string cluster3 = KHA + COENG + KO;  // three letters
  struct Case {
    std::string piece;
    std::size_t most;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"", 4, {}},
      {KA + AA + KHA, 4, {KA + AA + KHA}},
      {cluster3 + cluster3 + KA, 4, {cluster3, cluster3 + KA}},
      {KA + KHA + KO + NGO + KA, 2, {KA + KHA, KO + NGO, KA}},
      // A cluster of more letters than the most is cut by letters.
      {KA + AA + AA + AA + AA + AA + KHA, 2, {KA + AA, AA + AA, AA + AA, KHA}},
      {KA + KHA, 0, {KA, KHA}},
  };
  for (const Case& c : cases) EXPECT_EQ(runs_of(c.piece, c.most), c.runs) << c.piece;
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
