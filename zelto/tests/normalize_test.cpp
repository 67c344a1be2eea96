/*
 * Checks the rewriting of Khmer text into a fixed order of signs within each syllable, first
 * through normalize itself and then through the category table, the cluster matchers and the
 * replacement passes. Exact cases are written as code points and encoded to UTF-8 for the call.
 * Random text has no expected output, so there the tests hold to invariants: characters outside
 * syllables stay in order, the number of code points does not grow, and valid UTF-8 stays valid.
 * Very long input and calls from several threads come last.
 */
#include "zelto/text/normalize.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vnk/utf8.hpp"

namespace {

using namespace zelto::text;
using namespace zelto::text::khnormal;

// Khmer characters by the names the cases use.
constexpr char32_t KA = 0x1780, NYO = 0x1789, DA = 0x178A, TA = 0x178F, NO = 0x1793, BA = 0x1794,
                   RO = 0x179A, SA = 0x179F, AA = 0x17B6, I = 0x17B7, II = 0x17B8, U = 0x17BB,
                   OE = 0x17BE, E = 0x17C1, OO = 0x17C4, NIKAHIT = 0x17C6, MUUSIKATOAN = 0x17C9,
                   TRIISAP = 0x17CA, ROBAT = 0x17CC, COENG = 0x17D2, KHAN = 0x17D4, ZWNJ = 0x200C,
                   ZWJ = 0x200D;

std::string utf8(std::u32string_view cps) { return vnk::utf8::encode(cps); }

struct Case {
  const char* name;
  std::u32string in;
  std::u32string out;
};

TEST(Normalize, EdgeCases) {
  const Case cases[] = {
      {"empty", U"", U""},
      {"ascii", U"plain text, 42!", U"plain text, 42!"},
      {"latin", U"caf\u00e9 na\u00efve", U"caf\u00e9 na\u00efve"},
      {"lone zwj", {ZWJ}, {ZWJ}},
      {"digits, khan, lunar symbols", U"\u17E1\u17E2 \u17D4 \u19E0\u19FF", U"\u17E1\u17E2 \u17D4 \u19E0\u19FF"},
      {"lone vowel and coeng", {AA, COENG, U, I}, {AA, COENG, U, I}},
      {"subscript before vowel", {KA, AA, COENG, KA}, {KA, COENG, KA, AA}},
      {"zwnj run after coeng", {KA, COENG, ZWNJ, ZWNJ, KA}, {KA, COENG, KA}},
      {"double coeng", {KA, COENG, COENG, KA}, {KA, COENG, KA}},
      {"zwj coeng keeps zwj run", {KA, ZWJ, COENG, KA}, {KA, ZWJ, COENG, KA}},
      {"sorted zwj run dropped behind coeng", {KA, ZWJ, COENG, ZWNJ, COENG}, {KA, COENG}},
      {"e u ii, strong", {KA, E, U, II}, {KA, TRIISAP, OE}},
      {"e u ii, neither cluster", {NYO, E, U, II}, {NYO, U, OE}},
      {"u i, strong", {KA, U, I}, {KA, TRIISAP, I}},
      {"u i, non-strong", {NO, U, I}, {NO, MUUSIKATOAN, I}},
      {"u at the end", {KA, U}, {KA, U}},
      {"u aa", {KA, U, AA}, {KA, U, AA}},
      {"u aa nikahit", {KA, U, AA, NIKAHIT}, {KA, TRIISAP, AA, NIKAHIT}},
      {"coeng ro last", {KA, COENG, RO, COENG, SA}, {KA, COENG, SA, COENG, RO}},
      {"coeng da", {KA, COENG, DA}, {KA, COENG, TA}},
      {"ba subscript, non-strong only", {KA, COENG, BA, U, I}, {KA, COENG, BA, MUUSIKATOAN, I}},
      {"oe aa", {KA, OE, AA}, {KA, OO, II}},
      {"e aa", {KA, E, AA}, {KA, OO}},
      {"e u aa", {KA, E, U, AA}, {KA, OO, U}},
      {"e ii", {KA, E, II}, {KA, OE}},
      {"robat behind base", {KA, U, ROBAT, I}, {KA, ROBAT, TRIISAP, I}},
      {"typed order of a group kept", {KA, I, II}, {KA, I, II}},
      {"between syllables kept",
       {U'a', U' ', KA, AA, COENG, KA, U',', KHAN, U'1', U' ', U'Z'},
       {U'a', U' ', KA, COENG, KA, AA, U',', KHAN, U'1', U' ', U'Z'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize(utf8(c.in)), utf8(c.out)) << c.name;
  }
}

TEST(Normalize, CategoryTable) {
  const auto table = categories();
  // The 94 entries run from U+1780 to U+17DD, and the index is the code point minus 0x1780. ZWNJ
  // and ZWJ lie outside that range yet have categories of their own; 0x177F and 0x17DE, one step
  // beyond each end, must fall back to CatOther.
  ASSERT_EQ(table.size(), 94u);
  EXPECT_EQ(table[0], CatBase);                 // U+1780
  EXPECT_EQ(table[0x17A3 - 0x1780], CatOther);
  EXPECT_EQ(table[0x17B6 - 0x1780], CatVPost);
  EXPECT_EQ(table[0x17C9 - 0x1780], CatShift);
  EXPECT_EQ(table[0x17CC - 0x1780], CatRobat);
  EXPECT_EQ(table[0x17D2 - 0x1780], CatCoeng);
  EXPECT_EQ(table[0x17D4 - 0x1780], CatOther);
  EXPECT_EQ(table[0x17DD - 0x1780], CatMS);
  EXPECT_EQ(category(ZWNJ), CatZwnj);
  EXPECT_EQ(category(ZWJ), CatZwj);
  EXPECT_EQ(category(0x17E0), CatOther);
  EXPECT_EQ(category(0x177F), CatOther);
  EXPECT_EQ(category(0x17DE), CatOther);
}

// The ends a matcher reports, each once (a matcher may report one twice).
std::vector<std::size_t> ends(Matcher matcher, std::u32string_view list, std::size_t start) {
  // The set sorts the ends and drops repeats, so the cases do not depend on the order in which a
  // matcher reports.
  std::set<std::size_t> out;
  matcher(list, start, [&](std::size_t end) { out.insert(end); });
  return {out.begin(), out.end()};
}

TEST(Normalize, ClusterMatchers) {
  using Ends = std::vector<std::size_t>;
  struct MatchCase {
    const char* name;
    Matcher matcher;
    std::u32string list;
    std::size_t start;
    Ends ends;
  };
  // An end is the index one past a match, and shorter matches count too: KA, ROBAT, COENG, KA,
  // COENG, TA ends at 1 after the base, at 2 after ROBAT, and at 4 and 6 after the subscript
  // pairs. A COENG without its consonant adds no end. NYO, COENG, KA, COENG, BA reports 5 but not
  // 3, because a wide base needs both subscripts.
  const MatchCase cases[] = {
      {"strong base, robat, two subscripts", strong_ends, {KA, ROBAT, COENG, KA, COENG, TA}, 0, {1, 2, 4, 6}},
      {"weak base, strong subscript", strong_ends, {NO, COENG, KA}, 0, {3}},
      {"ba is no strong-cluster consonant", strong_ends, {BA, COENG, KA}, 0, {}},
      {"start past the end", strong_ends, {KA}, 1, {}},
      {"subscript cut short", strong_ends, {KA, COENG}, 0, {1}},
      {"non-strong base and subscript", nstrong_ends, {NO, COENG, BA}, 0, {1, 3}},
      {"ba steps", nstrong_ends, {BA, COENG, KA, COENG, KA}, 0, {1, 3, 5}},
      {"ba step coeng r coeng w", nstrong_ends, {BA, COENG, KA, COENG, RO}, 0, {1, 3, 5}},
      {"wide base, r then ba", nstrong_ends, {NYO, COENG, KA, COENG, BA}, 0, {5}},
      {"wide base, ba then w", nstrong_ends, {NYO, COENG, BA, COENG, KA}, 0, {5}},
      {"nyo alone", nstrong_ends, {NYO}, 0, {}},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(ends(c.matcher, c.list, c.start), c.ends) << c.name;
  }
}

TEST(Normalize, ReplacementPasses) {
  // An OE directly followed by the given character is rewritten as the two replacements, in order.
  // The final OE has no AA behind it and stays.
  EXPECT_EQ(pair_replace(std::u32string{KA, OE, AA, OE}, AA, OO, II), (std::u32string{KA, OO, II, OE}));
  EXPECT_EQ(pair_replace(std::u32string{OE, U, OE, U}, U, U, OE), (std::u32string{U, OE, U, OE}));
  // E, U, II becomes OE, U: the two halves of the vowel merge and the U between them moves behind.
  // Without the II, as in the next check, the E is left alone.
  EXPECT_EQ(vowel_split(std::u32string{E, U, II, E, II}, II, OE), (std::u32string{OE, U, OE}));
  EXPECT_EQ(vowel_split(std::u32string{E, U}, II, OE), (std::u32string{E, U}));

  // The first U stands behind a strong cluster and before I, so it is replaced in place; the last
  // has nothing after it and stays.
  std::u32string list{KA, U, I, KA, U};
  apply_shifter(list, strong_ends, TRIISAP);
  EXPECT_EQ(list, (std::u32string{KA, TRIISAP, I, KA, U}));
  CanEndAt reporter{3};
  reporter(2);
  EXPECT_FALSE(reporter.found);
  reporter(3);
  EXPECT_TRUE(reporter.found);
}

// A random mix of scripts and of the characters normalization acts on, with
// code points at the edges of ranges and malformed bytes.
std::string random_text(std::mt19937& rng, std::size_t length) {
  static const std::vector<char32_t> pool = {
      KA, NYO, DA, TA, NO, BA, RO, SA, AA, I, II, U, OE, E, OO, NIKAHIT, MUUSIKATOAN, TRIISAP,
      ROBAT, COENG, KHAN, ZWNJ, ZWJ, 0x17A3, 0x17B3, 0x17B4, 0x17DD, 0x17DE, 0x17E0, 0x17FF,
      0x177F, 0x19E0, 0x25CC, 0x0300, U'a', U' ', U'1', 0x0E01, 0x1000, 0x1FFF, 0xFFFD, 0x10FFFF};
  std::string out;
  // The upper bound is inclusive, so adding 5 to the pool size gives six extra values, one for
  // each entry of kMalformed. The two must change together.
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() + 5);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t k = pick(rng);
    if (k < pool.size()) {
      vnk::utf8::append(out, pool[k]);
    } else {
      static const char* const kMalformed[] = {"\xE1", "\xE1\x9E", "\x80", "\xFF", "\xED\xA0\x80", "\xC0\xAF"};
      // Neighbouring pieces can join up: \xE1\x9E followed by \x80 is the valid UTF-8 form of
      // U+1780.
      out += kMalformed[k - pool.size()];
    }
  }
  return out;
}

// What normalization never touches: every CatOther code point (and malformed
// byte), in order.
std::u32string others(std::string_view text) {
  std::u32string out;
  for (char32_t c : vnk::utf8::decode_lossless(text)) {
    if (category(c) == CatOther) out.push_back(c);
  }
  return out;
}

TEST(Normalize, NeverFailsAndKeepsWhatIsOutsideSyllables) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 3000; ++round) {
    const std::string in = random_text(rng, round % 60);
    const std::string out = normalize(in);
    EXPECT_EQ(others(out), others(in)) << testing::PrintToString(in);
    EXPECT_LE(vnk::utf8::decode_lossless(out).size(), vnk::utf8::decode_lossless(in).size());
    // Malformed bytes are carried over to the output, so it can be required to be valid only when
    // the input was.
    if (vnk::utf8::valid(in)) {
      EXPECT_TRUE(vnk::utf8::valid(out)) << testing::PrintToString(in);
    }
  }
}

TEST(Normalize, VeryLongInputs) {
  // One syllable of a base and 200,000 vowel signs U: only the first U ends
  // a cluster, and a U follows it, so nothing changes.
  std::u32string syllable{KA};
  // A matcher run afresh from the base for each U would make the work grow with the square of this
  // length, which a short syllable would not show.
  syllable.append(200000, U);
  syllable.push_back(I);
  EXPECT_EQ(normalize(utf8(syllable)), utf8(syllable));

  // 50,000 syllables typed in legacy order.
  std::u32string typed, canonical;
  for (int i = 0; i < 50000; ++i) {
    typed += std::u32string{KA, E, U, II, U' '};
    canonical += std::u32string{KA, TRIISAP, OE, U' '};
  }
  EXPECT_EQ(normalize(utf8(typed)), utf8(canonical));

  std::mt19937 rng(7);
  const std::string mixed = random_text(rng, 300000);
  EXPECT_EQ(others(normalize(mixed)), others(mixed));
}

TEST(Normalize, ManyThreadsAtOnce) {
  std::mt19937 rng(11);
  std::vector<std::string> inputs;
  for (int i = 0; i < 200; ++i) inputs.push_back(random_text(rng, 40));
  // The threads start together, so that run alone this test also covers
  // concurrent first use of the category table.
  constexpr std::size_t kThreads = 8;
  // Sized before the threads start, so each thread writes only to its own slot and the outer
  // vector never reallocates under them.
  std::vector<std::vector<std::string>> results(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        results[t].clear();
        for (const auto& in : inputs) results[t].push_back(normalize(in));
      }
    });
  }
  for (auto& th : threads) th.join();
  // Worked out after the join, because a call made earlier would have used the category table
  // before the threads could.
  std::vector<std::string> expected;
  for (const auto& in : inputs) expected.push_back(normalize(in));
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
