// Expanding the repetition sign over a line's word tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/text/normalize.hpp"
#include "zelto/text/verbalize/repeater.hpp"

namespace {

namespace repeater = zelto::text::verbalize::repeater;
using Tokens = std::vector<std::string>;

TEST(Repeater, ExpandsWholeLists) {
  const std::vector<std::pair<Tokens, Tokens>> cases = {
      {{"ក", "ៗ"}, {"ក", "ក"}},
      {{"ទាំង", "យប់", "ៗ"}, {"ទាំង", "យប់", "ទាំងយប់"}},
      {{"រាល់", "ថ្ងៃ", "ទៅ", "ៗ"}, {"រាល់", "ថ្ងៃ", "ទៅ", "រាល់ថ្ងៃទៅ"}},
      {{"ពេល", "ទៅ", "ៗ"}, {"ពេល", "ទៅ", "ទៅ"}},
      {{"ក", "ខ", "ៗ", "ៗ"}, {"ក", "ខ", "ខ", "ខ"}},
      {{"ៗ", "ក"}, {"ក"}},
      // Two signs in one token count as one sign.
      {{"ក", "ៗៗ"}, {"ក", "ក"}},
      // A sign beside other characters is an ordinary token.
      {{"ក", "ខៗ"}, {"ក", "ខៗ"}},
      {{"ៗ", "ៗ", "ៗៗ"}, {}},
      {{}, {}},
      {{"ក", "ខ"}, {"ក", "ខ"}},
      // Pairing words, including the digit 1.
      {{"មួយ", "ៗ"}, {"មួយ", "មួយ"}},
      {{"1", "ក", "ៗ"}, {"1", "ក", "1ក"}},
      {{"លើក", "ក", "ៗ"}, {"លើក", "ក", "លើកក"}},
      // A continuation word after an ordinary word pairs with it.
      {{"ក", "ឡើង", "ៗ"}, {"ក", "ឡើង", "កឡើង"}},
      // A time word before a continuation word takes the whole window.
      {{"ខ", "ខែ", "ទៀត", "ៗ"}, {"ខ", "ខែ", "ទៀត", "ខខែទៀត"}},
      {{"ក", "ខ", "សប្តាហ៍", "ម្តង", "ៗ"}, {"ក", "ខ", "សប្តាហ៍", "ម្តង", "ខសប្តាហ៍ម្តង"}},
      // The person pair, in either order.
      {{"ម្នាក់", "ម្តង", "ៗ"}, {"ម្នាក់", "ម្តង", "ម្នាក់ម្តង"}},
      {{"ម្តង", "ម្នាក់", "ៗ"}, {"ម្តង", "ម្នាក់", "ម្តងម្នាក់"}},
      // Only normalized spelling (COENG TA) is listed: COENG DA is an ordinary word.
      {{"ក", "ម្ដង", "ៗ"}, {"ក", "ម្ដង", "ម្ដង"}},
  };
  for (const auto& [in, out] : cases) {
    Tokens tokens = in;
    repeater::expand_tokens(tokens);
    EXPECT_EQ(tokens, out) << (in.empty() ? "" : in.front()) << " ... (" << in.size() << " tokens)";
  }
}

TEST(Repeater, RecognisesRepetitionTokens) {
  EXPECT_TRUE(repeater::is_repetition("ៗ"));
  EXPECT_TRUE(repeater::is_repetition("ៗៗៗ"));
  EXPECT_FALSE(repeater::is_repetition(""));
  EXPECT_FALSE(repeater::is_repetition("ៗ "));
  EXPECT_FALSE(repeater::is_repetition("កៗ"));
  EXPECT_FALSE(repeater::is_repetition("\xE1\x9F"));
}

TEST(Repeater, ChoosesFromTheWindow) {
  EXPECT_EQ(repeater::replacement_for({}), "");
  const Tokens one = {"ក"};
  EXPECT_EQ(repeater::replacement_for(one), "ក");
  const Tokens pairing_then_continuation = {"ទាំង", "ទៅ"};
  EXPECT_EQ(repeater::replacement_for(pairing_then_continuation), "ទាំងទៅ");
  const Tokens occasion = {"ក", "ពេល", "ម្តង"};
  EXPECT_EQ(repeater::replacement_for(occasion), "ម្តង");
}

// Tokens reach the repeater normalized: every listed word is in normalized
// spelling, and the usual COENG DA spellings normalize to the listed ones.
TEST(Repeater, WordListsAreNormalized) {
  std::vector<std::string_view> words;
  words.insert(words.end(), repeater::PAIRING_WORDS.begin(), repeater::PAIRING_WORDS.end());
  words.insert(words.end(), repeater::CONTINUATION_WORDS.begin(), repeater::CONTINUATION_WORDS.end());
  words.insert(words.end(), repeater::TIME_WORDS.begin(), repeater::TIME_WORDS.end());
  words.insert(words.end(), {repeater::OCCASION_WORD, repeater::PERSON_WORD, repeater::TIMES_WORD});
  for (std::string_view word : words) EXPECT_EQ(zelto::text::normalize(word), word);
  EXPECT_EQ(zelto::text::normalize("ម្ដង"), repeater::TIMES_WORD);
  EXPECT_EQ(zelto::text::normalize("សប្ដាហ៍"), repeater::TIME_WORDS[5]);
  Tokens tokens = {"ក", zelto::text::normalize("ម្ដង"), "ៗ"};
  repeater::expand_tokens(tokens);
  EXPECT_EQ(tokens.back(), "កម្តង");
}

}  // namespace
