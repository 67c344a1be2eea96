#include "romanize/spelling.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vnk_lib::romanize::split_phones;
namespace spelling = vnk_lib::romanize::spelling;

struct Case {
  std::string in;
  std::string out;
};

TEST(SplitPhones, NormalizesPronunciations) {
  const Case cases[] = {
      {"kɑm.pu.ciə", "k ɑ m . p u . c iə"},
      {"khmae", "kh m ae"},
      {"a..b", "a . b"},
      {"kaa", "k aa"},                 // not k a a
      {"kaət", "k aə t"},              // aə wins over a
      {"kiət", "k iə t"},              // iə wins over i and ie
      {"sh", "s h"},                   // h after s is a phone of its own
      {"phtʰ", "ph t ʰ"},
      {"ŋ", "ŋ"},
      {"", ""},
      {"...", ""},
      {"pnɔm.pɨɲ", "p n ɔ m . p ɨ ɲ"},
  };
  for (const auto& c : cases) EXPECT_EQ(split_phones(c.in), c.out) << c.in;
}

TEST(SplitPhones, SpacesAreKeptAsPhones) {
  // A part of spaces only is not empty; its spaces become phones.
  EXPECT_EQ(split_phones("a. "), "a .  ");
}

TEST(Parse, CutsSyllablesAndFindsTheVowel) {
  const auto two = spelling::parse("k ɑ m . . p u");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], (spelling::Syllable{{"k"}, "ɑ", {"m"}}));
  EXPECT_EQ(two[1], (spelling::Syllable{{"p"}, "u", {}}));

  const auto consonants = spelling::parse("k n");
  ASSERT_EQ(consonants.size(), 1u);
  EXPECT_EQ(consonants[0], (spelling::Syllable{{"k", "n"}, std::nullopt, {}}));

  // A later vowel stays in the coda.
  EXPECT_EQ(spelling::parse("a b a")[0], (spelling::Syllable{{}, "a", {"b", "a"}}));
  EXPECT_TRUE(spelling::parse(" . ").empty());
}

TEST(Onset, ClustersAndApostrophes) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, ""},
      {{"s", "t", "r"}, "str"},
      {{"k", "n"}, "k'n"},
      {{"kh", "m"}, "k'm"},
      {{"ʔ", "r"}, "ar"},
      {{"ʔ"}, ""},
      {{"ʔ", "ʔ"}, "a"},
      {{"s", "ʔ"}, "s'"},
      {{"ph", "r"}, "pr"},
      {{"kh", "j"}, "ky"},
      {{"th", "w"}, "tv"},
      {{"s", "ɲ"}, "sny"},
      {{"x"}, "x"},
  };
  for (const auto& [phones, letters] : cases) EXPECT_EQ(spelling::onset(phones), letters);
}

TEST(Codas, MapEachPhone) {
  EXPECT_EQ(spelling::codas({"ŋ", "k"}), "ngk");
  EXPECT_EQ(spelling::codas({"g"}), "k");
  EXPECT_EQ(spelling::codas({"ɓ"}), "p");
  EXPECT_EQ(spelling::codas({"ɗ"}), "t");
  EXPECT_EQ(spelling::codas({"ɲ"}), "nh");
  EXPECT_EQ(spelling::codas({"ʔ", "q"}), "q");
}

TEST(Spell, Words) {
  const Case cases[] = {
      {"k ɑ m . p u . c iə", "kam-pu-chie"},
      {"p n ɔ m . p ɨ ɲ", "p'nam-penh"},
      {"ʔ ɑ ŋ . k ɔ", "ang-ko"},
      {"p ɔ n . t ɔ w", "pan-tov"},
      {"k a ʔ", "ka"},                       // closed only by a glottal stop: open form
      {"k ɑ t", "kot"},                      // last syllable
      {"k ɑ t . k a", "kat-ka"},             // before another syllable
      {"k ɑ . k a", "ka-ka"},
      {"k u ŋ", "kong"},
      {"k ə ŋ", "keung"},
      {"k ɨ ɲ", "kenh"},
      {"k u ŋ t", "kongt"},
      {"k u m", "kom"},
      {"k u n", "kon"},
      {"k ee", "kay"},
      {"k ee t", "ket"},
      {"k aa", "ka"},
      {"k aa t", "kaat"},
      {"k o w", "kov"},                      // o has no form with w: the glide is a coda
      {"k ɛ j", "key"},
      {"k a w", "kao"},
      {"k a j", "kai"},
      {"k ɑ w . k a", "kav-ka"},             // a non-final ɑ before w
      {"k ɑ j . k a", "kay-ka"},
      {"k ɑ ŋ . k a", "kang-ka"},
      {"k n", "k'n"},                         // no vowel: consonants alone
      {"ʔ . k a", "ka"},                      // a syllable of a glottal stop disappears
      {"ʔ", ""},
      {"", ""},
      {"a b a", "aba"},
      {"v ɔ ə t", "voət"},
  };
  for (const auto& c : cases) EXPECT_EQ(spelling::spell(c.in), c.out) << c.in;
}

TEST(Spell, FromRawPronunciations) {
  EXPECT_EQ(spelling::spell(split_phones("kɑm.pu.ciə")), "kam-pu-chie");
  EXPECT_EQ(spelling::spell(split_phones("khmae")), "k'mae");
}

}  // namespace
