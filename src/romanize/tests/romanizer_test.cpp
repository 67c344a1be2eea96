#include "romanize/romanizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "vnk/locked.hpp"
#include "zelto/crf.hpp"

namespace {

using vnk_lib::romanize::Piece;
using vnk_lib::romanize::Romanizer;

std::vector<std::uint8_t> read_fixture(const std::string& name) {
  std::ifstream in(std::string(ROMANIZE_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Romanizer::SharedModel guess_model() {
  auto model = zelto::text::g2p::G2p::open_bytes(read_fixture("guess.fst"));
  if (!model) throw std::runtime_error(model.error().text());
  return std::move(model).value();
}

// A segmentation model that starts a word at every cluster.
std::vector<std::uint8_t> every_cluster_a_word() {
  zelto::crf::ModelContents contents;
  contents.labels = {"0", "1"};
  contents.attributes = {"t:C", "t:K2", "t:K3", "t:K4", "t:K5", "t:W", "t:NS"};
  for (std::uint32_t a = 0; a < contents.attributes.size(); ++a) contents.states.push_back({a, 1, 1.0});
  return zelto::crf::write_model(contents);
}

// Khmer words of the test lexicon and their pronunciations.
const std::string KHMER = "ខ្មែរ";
const std::string MOUNTAIN = "ភ្នំ";       // pnum
const std::string FIVE = "ប្រាំ";          // pram
const std::string KANDAL_TA = "កណ្តាល";   // COENG TA spelling
const std::string KANDAL_DA = "កណ្ដាល";   // COENG DA spelling
const std::string SONG = "ចម្រៀង";        // cɑm.riəŋ

const char* kLexicon =
    "ភ្នំ\tpnum\n"
    "ភ្នំ\tpʰnum\n"           // a second line for the same word is ignored
    "ប្រាំ\tpram\r\n"
    "ចម្រៀង\tcɑm.riəŋ\n"
    "no tab line\n"
    "ក\tkɑɑ\n";

std::unique_ptr<Romanizer> make() {
  auto r = Romanizer::load(kLexicon, guess_model(), every_cluster_a_word());
  if (!r) throw std::runtime_error(r.error().text());
  return std::move(r).value();
}

struct Case {
  std::string in;
  std::string out;
};

TEST(Romanizer, Words) {
  auto r = make();
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" ភ្នំពេញ ", "Phnom Penh"},
      {KHMER, "Khmer"},
      {KANDAL_DA, "Kandal"},
      {KANDAL_TA, "Kandal"},
      {MOUNTAIN, "p'nom"},                     // the first lexicon line wins
      {SONG, "cham-rieng"},
      {"Hello", "Hello"},
      {"don't", "don't"},
      {"don\u2019t", "don\u2019t"},
      {"'abc", "abc"},                           // a leading apostrophe is not Latin
      {"abc'", "abc"},
      {"ABC" + KHMER, "ABC Khmer"},
      {SONG + "Hello" + KHMER, "cham-rieng Hello Khmer"},
      {SONG + "ៗ", "cham-rieng cham-rieng"},    // the repetition sign repeats the last token
      {"ៗ" + SONG, "cham-rieng"},               // at the start it does nothing
      {"Helloៗ", "Hello Hello"},
      {SONG + "។" + KHMER, "cham-rieng Khmer"}, // punctuation ends a run and disappears
      {"?!" + SONG + ",", "cham-rieng"},
  };
  for (const auto& c : cases) EXPECT_EQ(r->word(c.in), c.out) << c.in;
}

TEST(Romanizer, DigitsAreSpokenThenRomanized) {
  auto r = make();
  EXPECT_EQ(r->word("5"), "pram");
  EXPECT_EQ(r->word("៥"), "pram");
}

TEST(Romanizer, LoneConsonantsAreGluedToAWord) {
  auto r = make();
  // Every cluster is a word: the lone ក joins the word after it and the
  // whole run is one word, guessed by the transducer (kɑ was the third and
  // first well-formed candidate of ក, ខ has none and takes its first, k).
  EXPECT_EQ(r->cover("កខ"), (std::vector<Piece>{{"កខ", false}}));
  EXPECT_EQ(r->guess("ក"), "k ɑ");
  EXPECT_EQ(r->guess("ខ"), "k");
  EXPECT_EQ(r->guess("គា"), "k ɔ . aa");
  EXPECT_EQ(r->word("គា"), "ko-a");
}

TEST(Romanizer, ALongRunOfOneConsonantIsGuessedInRuns) {
  auto r = make();
  // 10,000 lone consonants glue into one word the lexicon lacks; it is one
  // unlisted piece, guessed 256 letters at a time: each ខ is k (no vowel, so
  // the best candidate), one syllable each, as a guess of the whole would be.
  const std::size_t n = 10000;
  std::string word;
  for (std::size_t i = 0; i < n; ++i) word += "ខ";
  EXPECT_EQ(r->cover(word), (std::vector<Piece>{{word, false}}));
  std::string syllables = "k";
  for (std::size_t i = 1; i < n; ++i) syllables += " . k";
  EXPECT_EQ(r->guess(word), syllables);
  const std::string latin = r->word(word);
  EXPECT_EQ(latin, r->word(word));  // cached
  EXPECT_EQ(std::count(latin.begin(), latin.end(), 'k'), static_cast<std::ptrdiff_t>(n)) << latin.substr(0, 40);
  EXPECT_EQ(latin.find_first_not_of("k-'"), std::string::npos) << latin.substr(0, 40);
}

TEST(Romanizer, GuessOfNothingIsEmpty) {
  auto r = make();
  EXPECT_EQ(r->guess(""), "");
}

TEST(Romanizer, SharesCacheEntriesBetweenEquivalentSpellings) {
  auto r = make();
  EXPECT_EQ(r->word(KANDAL_DA), r->word(" " + KANDAL_TA + " "));
  EXPECT_EQ(r->cached_words(), 1u);
  r->word("");
  r->word("  ");
  EXPECT_EQ(r->cached_words(), 2u);
}

TEST(Romanizer, RefusesABadSegmentationModel) {
  auto r = Romanizer::load(kLexicon, guess_model(), {1, 2, 3});
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().text().empty());
}

TEST(Romanizer, ManyThreadsGiveTheSameResultsAsOne) {
  std::vector<std::string> words;
  const std::string pieces[] = {SONG, KHMER, "Hello", "5", "គា", "កខ", MOUNTAIN, "ៗ"};
  for (const auto& a : pieces) {
    for (const auto& b : pieces) words.push_back(a + b);
  }
  auto single = make();
  std::vector<std::string> expected;
  for (const auto& w : words) expected.push_back(single->word(w));

  auto shared = make();
  std::vector<std::vector<std::string>> results(8);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < words.size(); ++i) {
          const std::size_t k = (i + t * 7) % words.size();  // overlapping, in different orders
          const std::string got = shared->word(words[k]);
          if (round == 0) results[t].push_back(words[k] + "=" + got);
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  for (std::size_t t = 0; t < 8; ++t) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::size_t k = (i + t * 7) % words.size();
      EXPECT_EQ(results[t][i], words[k] + "=" + expected[k]);
    }
  }
  // The cache lock and the segmenter lock were never held together.
  EXPECT_EQ(vnk::locked_nesting_high_water(), 1);
}

}  // namespace
