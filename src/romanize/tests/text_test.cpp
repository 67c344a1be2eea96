/*
 * Pins down how Khmer spellings are normalised, how characters are classed and how lexicon text
 * becomes a map from spelling to spaced symbols. The lexicon test also leans on the normalisation
 * checked first, since its keys must come out in canonical form.
 */
#include "romanize/text.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vnk_lib::romanize;

TEST(Canonical, MakesEquivalentSpellingsEqual) {
  // Each pair is input, then expected output. An independent vowel becomes U+17A2 plus a vowel
  // sign, and a COENG right after it is dropped.
  const std::pair<std::string, std::string> cases[] = {
      {"\u1780\u178E\u17D2\u178A\u17B6\u179B", "\u1780\u178E\u17D2\u178F\u17B6\u179B"},  // COENG DA → TA
      {"\u1780\u17C6\u17BB", "\u1780\u17BB\u17C6"},                                     // NIKAHIT, U swapped
      {"\u17B2\u17D2\u1799", "\u17A2\u17C4\u1799"},       // not U+17A2 U+17C4 U+17D2 U+1799
      {"\u17B1\u17D2\u1799", "\u17A2\u17C4\u1799"},
      {"\u17B2", "\u17A2\u17C4"},
      {"\u17B3", "\u17A2\u17C5"},
      {"\u17D2\u178A\u17D2\u178A", "\u17D2\u178F\u17D2\u178F"},
      {"latin", "latin"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(canonical(in), out) << in;
}

TEST(CharacterClasses, LatinKhmerAndSpace) {
  EXPECT_TRUE(is_latin_letter(U'a'));
  EXPECT_TRUE(is_latin_letter(U'Z'));
  EXPECT_TRUE(is_latin_letter(U'\u00E9'));  // é
  EXPECT_TRUE(is_latin_letter(U'\u0416'));  // Cyrillic
  EXPECT_FALSE(is_latin_letter(U'\u1780'));  // Khmer KA is alphabetic but Khmer
  EXPECT_FALSE(is_latin_letter(U'5'));
  EXPECT_FALSE(is_latin_letter(U'\''));
  EXPECT_FALSE(is_latin_letter(U'\u0661'));  // Arabic-Indic one
  EXPECT_TRUE(is_khmer_run_char(U'\u17D3'));
  EXPECT_TRUE(is_khmer_run_char(U'\u17DD'));
  EXPECT_FALSE(is_khmer_run_char(U'\u17D4'));
  EXPECT_FALSE(is_khmer_run_char(U'\u17D7'));
  EXPECT_FALSE(is_khmer_run_char(U'\u17E1'));
  EXPECT_TRUE(is_white_space(U'\u3000'));
  EXPECT_FALSE(is_white_space(U'\u200B'));
}

TEST(ReadLexicon, LinesTabsAndFirstWins) {
  // The second kam line must lose to the first, and lines without a tab add nothing.
  const Lexicon lex = read_lexicon(
      "kam\tkɑm\r\n"
      "no tab here\n"
      "\n"
      "kam\tkoo\n"
      "\tempty.key\n"
      "\u1780\u178E\u17D2\u178A\u17B6\u179B\tkɑn.daal\n"
      "last\tlaa\r");
  EXPECT_EQ(lex.at("kam"), "k ɑ m");
  EXPECT_EQ(lex.at(""), "e m p t y . k e y");
  // Found under TA although the line spells it with DA; aa stays one symbol.
  EXPECT_EQ(lex.at("\u1780\u178E\u17D2\u178F\u17B6\u179B"), "k ɑ n . d aa l");
  EXPECT_EQ(lex.at("last"), "l aa \r");  // the last line keeps its carriage return
  EXPECT_EQ(lex.count("no tab here"), 0u);
  // The four are kam, the empty key, the Khmer word and last.
  EXPECT_EQ(lex.size(), 4u);
}

}  // namespace
