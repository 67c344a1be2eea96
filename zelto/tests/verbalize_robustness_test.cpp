// verbalize::token never fails: random and hostile texts, very long inputs,
// and many threads at once.
#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "vnk/utf8.hpp"
#include "zelto/text/verbalize/cardinals.hpp"
#include "zelto/text/verbalize/currency.hpp"
#include "zelto/text/verbalize/text_ops.hpp"
#include "zelto/text/verbalize/token.hpp"
#include "zelto/text/verbalize/verbatim.hpp"

namespace {

namespace verbalize = zelto::text::verbalize;
using Op = std::string (*)(std::string_view);

// Pieces that meet every pattern, plus malformed UTF-8, code points at the
// ends of the valid ranges, lone combining marks and other scripts.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> all = {
      "0", "1", "2", "5", "9", "00", "12", "2024", "១", "០", "៥", "٣", "०", "9999999999999999999999999999999999999999",
      ".", ",", "-", "+", "/", ":", " ", "  ", "\t", "\n", "\u00A0", "\u3000", "$", "€", "£", "៛", "₫", "¥", "%", "&",
      "°", "²", "±", "×", "\u2212", "(", ")", "[", "]", "\"", "«", "»", "“", "”", "`", "‘", "’", "៖", "#", "##", "*",
      "=", "_", "---", "...", "A", "AB", "Z", "a", "st", "nd", "th", "am", "PM", "x", "ខ្ញុំ", "ស្រលាញ់", "ៗ", "\u17C1",
      "\u0301", "\u17D2", "\u200B", "\uFEFF", "\uFFFD", "\uFFFE", "\uFFFF", "\uD7FF" /* U+D7FF */, "\uE000",
      "\U0010FFFF", "\U0001F600", "α", "Ω", "日本", "مرحبا", "\xFF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xE1\x9F", "\x80", "\xF0\x9F\x98", "\0"};
  return all;
}

std::string random_text(std::mt19937& rng, std::size_t max_pieces) {
  std::uniform_int_distribution<std::size_t> count(0, max_pieces);
  std::uniform_int_distribution<std::size_t> pick(0, pieces().size() - 1);
  std::string out;
  for (std::size_t n = count(rng); n > 0; --n) out += pieces()[pick(rng)];
  return out;
}

bool has_digit(const std::string& text) {
  if (text.find_first_of("0123456789") != std::string::npos) return true;
  for (char32_t cp : vnk::utf8::decode(text)) {
    if (cp >= 0x17E0 && cp <= 0x17E9) return true;
  }
  return false;
}

TEST(VerbalizeRobustness, RandomTextsGiveWellFormedDigitFreeText) {
  std::mt19937 rng(20261217);
  for (int i = 0; i < 4000; ++i) {
    const std::string in = random_text(rng, 24);
    std::string out;
    ASSERT_NO_THROW(out = verbalize::token(in)) << i;
    ASSERT_TRUE(vnk::utf8::valid(out)) << "case " << i;
    ASSERT_FALSE(has_digit(out)) << "case " << i << ": " << out;
  }
}

TEST(VerbalizeRobustness, MalformedUtf8ReadsAsReplacementCharacter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xFF", "\uFFFD"},
      {"a\xC0\x80z", "a\uFFFD\uFFFDz"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},   // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"1\xE1\x9F", "មួយ\uFFFD"},               // a Khmer digit cut short
      {"\xF4\x8F\xBF\xBF", "\U0010FFFF"},       // the last code point is fine
      {"$5\x80", "ប្រាំ▁ដុល្លារ\uFFFD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(verbalize::token(in), out);
  EXPECT_EQ(verbalize::text_ops::overwrite_spans("\xFF", {}), "\xFF");  // spans work on bytes as given
}

// Appending a barrier and filler changes nothing before the barrier; the
// filler makes the text long enough that the digit-led patterns are tried
// only where a leftmost match can begin, so both searches must agree.
TEST(VerbalizeRobustness, LongTextsAreRewrittenLikeShortOnes) {
  const std::array<std::pair<const char*, Op>, 10> ops = {{
      {"token", verbalize::token},
      {"currency", verbalize::currency::processor},
      {"decimals", verbalize::cardinals::decimals},
      {"ordinals", verbalize::cardinals::ordinals},
      {"processor", verbalize::cardinals::processor},
      {"license_plate", verbalize::text_ops::license_plate},
      {"date", verbalize::text_ops::date},
      {"time", verbalize::text_ops::time},
      {"parenthesis", verbalize::text_ops::parenthesis},
      {"hashtags", verbalize::text_ops::hashtags},
  }};
  const std::vector<std::string> dense = {"1", "2", "0", "១", "០", ",", ".", "-", "$", "€", " ", "A", "st", "/", ":"};
  const std::string filler(300, 'x');
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, dense.size() - 1);
  std::uniform_int_distribution<std::size_t> count(1, 14);
  for (int i = 0; i < 3000; ++i) {
    std::string in;
    for (std::size_t n = count(rng); n > 0; --n) in += dense[pick(rng)];
    for (const auto& [name, op] : ops) {
      const std::string shorter = op(in);
      ASSERT_EQ(op(in + "|" + filler), shorter + "|" + filler) << name << " of " << in;
      ASSERT_EQ(op(filler + "|" + in), filler + "|" + shorter) << name << " of " << in;
    }
  }
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(VerbalizeRobustness, HugeInputsFinish) {
  const std::size_t n = 50000;
  // A digit run too long for 128 bits is spoken digit by digit.
  const std::string ones = repeated("1", n);
  EXPECT_EQ(verbalize::token(ones), repeated("មួយ▁", n - 1) + "មួយ");
  EXPECT_EQ(verbalize::token(repeated("១", n)), repeated("មួយ▁", n - 1) + "មួយ");
  // Long runs that almost match a pattern.
  for (const std::string& in :
       {ones + " .", ones + " $", ones + "x", ones + " €", repeated("1,", n), repeated("1.", n), repeated("$1", n),
        repeated("1A", n) + "-", repeated("(", n), repeated(" (", n) + "]", repeated("1:1", n), repeated("#a", n),
        repeated(" ", n) + "x", repeated("\u17C1", n), repeated("ៗ", n), repeated("-=", n)}) {
    std::string out;
    ASSERT_NO_THROW(out = verbalize::token(in));
    EXPECT_TRUE(vnk::utf8::valid(out));
    EXPECT_FALSE(has_digit(out));
  }
  EXPECT_EQ(verbalize::token(repeated("1", n) + "€"), repeated("មួយ▁", n - 1) + "មួយ▁អឺរ៉ូ");
}

TEST(VerbalizeRobustness, ManyThreadsAtOnce) {
  // Fresh process under ctest: the threads also race for the first use of
  // every pattern.
  std::mt19937 rng(99);
  std::vector<std::string> inputs = {"2024-05-12", "7:30pm", "2A-1234", "$1,250.75", "€5.50", "21st", "3.05", "50%"};
  for (int i = 0; i < 200; ++i) inputs.push_back(random_text(rng, 16));

  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> outputs(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < 5; ++round) {
        outputs[t].clear();
        for (const auto& in : inputs) outputs[t].push_back(verbalize::token(in));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string expected = verbalize::token(inputs[i]);
    for (int t = 0; t < kThreads; ++t) ASSERT_EQ(outputs[t][i], expected) << "thread " << t << " input " << i;
  }
}

}  // namespace
