// The grapheme-to-phoneme front end: lexicon reading, lower-casing and
// filtering, the transducer fallback, joined pieces and collapse.
#include "zelto/text/g2p.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "zelto/vocab.hpp"

namespace {

using zelto::text::g2p::collapse;
using zelto::text::g2p::G2p;
using zelto::text::g2p::SharedModel;
using Maybe = std::optional<std::string>;

std::string fixture(const char* name) {
  std::ifstream in(std::string(ZELTO_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The fixture transducer maps ក→k, ា→a, ក|ា→k|a (cheaper than both), ខ→k|h,
// x→_ (nothing), y→a|. ; ង is an input symbol without arcs.
SharedModel small_model() {
  static const SharedModel model = [] {
    auto m = G2p::open_bytes(bytes_of(fixture("g2p_small.fst")));
    if (!m) throw std::runtime_error(m.error().text());
    return *m;
  }();
  return model;
}

TEST(Collapse, SqueezesAndTrimsDots) {
  const std::pair<const char*, Maybe> cases[] = {
      {"a..b.", "a.b"}, {"...a.b...c..", "a.b.c"}, {"ab", "ab"}, {"", std::nullopt},
      {"....", std::nullopt}, {".", std::nullopt}, {"ʔa.ŋ", "ʔa.ŋ"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(collapse(in), out) << in;
}

TEST(G2pLexicon, ReadsLinesByTheirFirstTab) {
  const std::string lexicon =
      "abc\tab.c\n"
      "dots\ta..b.\n"
      "twice\tfirst\n"
      "twice\tsecond\n"
      "notab here\n"
      "\tempty-key\n"
      "tabs\tx\ty\n"
      "crlf\tk.a\r\n"
      "ក\u200Bា\tstored-with-zwsp\n"
      "កា\tkaa\n"
      "last\tz\r";
  const G2p g = G2p::with_model(lexicon, small_model());
  const std::pair<const char*, Maybe> cases[] = {
      {"abc", "ab.c"},
      {"ABC", "ab.c"},        // lower-casing comes first
      {"AbC!", "ab.c"},       // punctuation is dropped
      {"dots", "a.b"},        // the stored pronunciation is collapsed when used
      {"twice", "second"},    // the last line wins
      {"notab", std::nullopt},  // ignored line: not in the lexicon, no path for n, o, t...
      {"tabs", "x\ty"},       // further tabs belong to the pronunciation
      {"crlf", "k.a"},        // CR LF reads like LF
      {"last", "z\r"},        // a last line without LF keeps its CR
      {"ក\u200Bា", "kaa"},    // the zero-width space is removed before the lookup
      {"123 ,.", std::nullopt},  // nothing pronounceable: the empty key is never looked up
      {"", std::nullopt},
      {"១២", std::nullopt},   // Khmer digits are dropped
  };
  for (const auto& [word, phones] : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(g.phones(word), phones) << word;
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(g.lexicon_size(), 9u);
  EXPECT_EQ(zelto::vocab::encode(*g.phones("last")), (std::vector<std::uint32_t>{20, 32}));
}

TEST(G2pTransducer, DecodesWordsTheLexiconLacks) {
  const G2p g = G2p::with_model("", small_model());
  const std::pair<const char*, Maybe> cases[] = {
      {"កា", "ka"},             // the cluster arc is the best path
      {"កាខ", "kakh"},
      {"yy", "a.a"},            // the trailing dot is collapsed away
      {"x", std::nullopt},      // the only path outputs a vetoed symbol
      {"ង", std::nullopt},      // no path
      {"ក ា", "ka"},            // the space is dropped before decoding
  };
  for (const auto& [word, phones] : cases) EXPECT_EQ(g.phones(word), phones) << word;

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(g.phones("zក"), "k");  // z is kept but the transducer does not know it
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Symbol: 'z' not found in input symbols table.\nMapping to null...\n");
}

TEST(G2pJoiner, PiecesArePronouncedOneByOne) {
  const G2p g = G2p::with_model("ab\tab\ncd\tc.d\n", small_model());
  const std::pair<const char*, Maybe> cases[] = {
      {"ab\u2581cd", "ab.c.d"},
      {"AB\u2581កា", "ab.ka"},
      {"\u2581", std::nullopt},
      {"ab\u2581", "ab"},
      {"\u2581\u2581ab\u2581\u2581", "ab"},
      {"ab\u2581!!\u2581cd", "ab.c.d"},  // a piece without phones adds only a dot
  };
  for (const auto& [word, phones] : cases) EXPECT_EQ(g.phones(word), phones) << word;
}

TEST(G2pLongWords, AWordOfMoreThanTheMostLettersIsRefused) {
  using zelto::text::g2p::kLongestWord;
  const std::string longest(kLongestWord, 'y');
  const std::string listed(kLongestWord + 1, 'k');
  const G2p g = G2p::with_model(listed + "\tk\n", small_model());
  const std::string refused = "is too long to pronounce (" + std::to_string(kLongestWord + 1) + " letters; the most is " +
                              std::to_string(kLongestWord) + ")";
  struct Case {
    std::string word;
    std::optional<std::string> phones;  // nothing: refused
  };
  std::string decoded;
  for (std::size_t i = 0; i < kLongestWord; ++i) decoded += i == 0 ? "a" : ".a";
  const Case cases[] = {
      {longest, decoded},                              // the most letters still decode
      {longest + "!!  12", decoded},                   // only kept letters count
      {listed, "k"},                                   // a lexicon word is never refused
      {longest + "y", std::nullopt},
      {"ab\u2581" + longest + "Y", std::nullopt},     // one joined piece too long refuses the word
  };
  for (const Case& c : cases) {
    const auto got = g.pronounce(c.word);
    if (c.phones) {
      ASSERT_TRUE(got) << got.error().text();
      EXPECT_EQ(*got, c.phones);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().kind, zelto::text::g2p::G2pError::Kind::WordTooLong);
      EXPECT_EQ(got.error().text(), "the word \"yyyyyyyyyyyyyyyyyyyyyyyy\u2026\" " + refused);
      EXPECT_EQ(g.phones(c.word), std::nullopt);
    }
  }
}

TEST(G2pModel, DecoderErrorsBecomeModelErrors) {
  const auto damaged = G2p::open_bytes(bytes_of("not a transducer"));
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().text().rfind("g2p model: failed to read FST: ", 0), 0u) << damaged.error().text();

  const auto no_symbols = G2p::open_bytes(bytes_of(fixture("g2p_nosyms.fst")));
  ASSERT_FALSE(no_symbols);
  EXPECT_EQ(no_symbols.error().text(), "g2p model: FST is missing input symbol table");
  EXPECT_EQ(no_symbols.error().as_error().chain(), "g2p model: FST is missing input symbol table");
}

TEST(G2pModel, FrontEndAsksForTheSingleBestPath) {
  const auto o = zelto::text::g2p::front_end_options();
  EXPECT_EQ(o.nbest, 1u);
  EXPECT_EQ(o.max_paths, 10000u);
  EXPECT_EQ(o.pmass, 99.0);
  EXPECT_EQ(o.threshold, 99.0f);
  EXPECT_FALSE(o.write_fsts);
  EXPECT_FALSE(o.accumulate);
}

}  // namespace
