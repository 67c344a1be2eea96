// Numbers spoken in Khmer: spell, cardinal, processor, decimals, ordinals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/text/verbalize/cardinals.hpp"

namespace {

namespace cardinals = zelto::text::verbalize::cardinals;
using cardinals::i128;
using cardinals::u128;

// This is the character U+2581, not an ASCII underscore. processor, decimals and ordinals take no
// separator and put this one in by themselves.
constexpr const char* kSep = "▁";

struct Case {
  std::string in;
  std::string out;
};

u128 max_u128() { return ~u128{0}; }
// The shift is done unsigned, because 2^127 does not fit in i128; the cast then turns that bit
// pattern into -2^127.
i128 min_i128() { return static_cast<i128>(u128{1} << 127); }

// Exact up to 10^38; 10^39 no longer fits in 128 bits and would wrap around.
u128 pow10(int e) {
  u128 p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool ends_with(const std::string& s, const std::string& suffix) {
  // The size is checked first, as the subtraction would wrap around for a string shorter than the
  // suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(Cardinals, SpellsSmallAndScaledNumbers) {
  const std::vector<std::pair<unsigned long long, std::string>> cases = {
      {0, "សូន្យ"},
      {5, "ប្រាំ"},
      {9, "ប្រាំបួន"},
      {10, "ដប់"},
      {15, "ដប់ប្រាំ"},
      {20, "ម្ភៃ"},
      {21, "ម្ភៃមួយ"},
      {99, "កៅសិបប្រាំបួន"},
      {100, "មួយរយ"},
      {101, "មួយរយ▁មួយ"},
      {1234, "មួយពាន់▁ពីររយ▁សាមសិបបួន"},
      {2024, "ពីរពាន់▁ម្ភៃបួន"},
      {25000, "ពីរម៉ឺន▁ប្រាំពាន់"},
      {100000, "មួយសែន"},
      {1000000, "មួយលាន"},
      {10000000, "ដប់លាន"},
      {1000000000000ULL, "មួយទ្រីលាន"},
  };
  // The separator stands between scale groups, not inside a number below 100: 1234 is one
  // thousand, two hundred, thirty-four, and the last part is a single piece. 10^4 and 10^5 have
  // words of their own, so 25000 is two of the first and five thousand.
  for (const auto& [n, words] : cases) EXPECT_EQ(cardinals::spell(n, kSep), words) << n;
}

TEST(Cardinals, PicksTheScaleRowByDigitCount) {
  // 15 digits (e = 14) fall to the 10^12 row with a quotient of 999.
  EXPECT_TRUE(starts_with(cardinals::spell(999999999999999ULL, kSep), "ប្រាំបួនរយ▁កៅសិបប្រាំបួនទ្រីលាន▁"));
  // Every row is reached by its own power of ten.
  for (const auto& row : cardinals::SCALES) {
    // Dividing a row's power by itself leaves the quotient 1 and no remainder, so the words are
    // just "one" and the row's own word. A row that is passed over would give a larger quotient
    // with a smaller scale word.
    EXPECT_EQ(cardinals::spell(pow10(row.exponent), kSep), "មួយ" + std::string(row.word)) << row.exponent;
  }
}

TEST(Cardinals, SpellsTheWholeUnsignedRange) {
  // The number is 340282366920938463463374607431768211455. It opens with 340 times 10^36 and 282
  // times 10^33, and ends in 1455: one thousand, four hundred, fifty-five.
  const std::string words = cardinals::spell(max_u128(), kSep);
  EXPECT_TRUE(starts_with(words, "បីរយ▁សែសិបអាន់ដេស៊ីលាន▁ពីររយ▁ប៉ែតសិបពីរដេស៊ីលាន")) << words;
  EXPECT_TRUE(ends_with(words, "មួយពាន់▁បួនរយ▁ហាសិបប្រាំ")) << words;
}

TEST(Cardinals, SpeaksTheSign) {
  EXPECT_EQ(cardinals::cardinal(-5, kSep, "ដក"), "ដក▁ប្រាំ");
  EXPECT_EQ(cardinals::cardinal(0, kSep, "ដក"), "សូន្យ");
  EXPECT_EQ(cardinals::cardinal(42, kSep, "ដក"), "សែសិបពីរ");
  // The magnitude, 2^127, is one more than i128 can hold, so it has to be formed as an unsigned
  // number. It starts with 170, the number heard after the minus word.
  EXPECT_TRUE(starts_with(cardinals::cardinal(min_i128(), kSep, "ដក"), "ដក▁មួយរយ▁ចិតសិបអាន់ដេស៊ីលាន"));
  // The most negative value keeps its true magnitude.
  EXPECT_EQ(cardinals::cardinal(min_i128(), kSep, "ដក"), "ដក▁" + cardinals::spell(u128{1} << 127, kSep));
}

TEST(Cardinals, MakesKhmerDigitsAscii) {
  EXPECT_EQ(cardinals::ascii_digits("០១២៣៤៥៦៧៨៩"), "0123456789");
  EXPECT_EQ(cardinals::ascii_digits("ក១x"), "ក1x");
  EXPECT_EQ(cardinals::ascii_digits(""), "");
}

TEST(Cardinals, ParsesTheSigned128BitRange) {
  i128 v = 0;
  EXPECT_TRUE(cardinals::parse_i128("170141183460469231731687303715884105727", v));
  EXPECT_TRUE(v == static_cast<i128>(~u128{0} >> 1));
  EXPECT_TRUE(cardinals::parse_i128("-170141183460469231731687303715884105728", v));
  EXPECT_TRUE(v == min_i128());
  EXPECT_FALSE(cardinals::parse_i128("170141183460469231731687303715884105728", v));
  EXPECT_FALSE(cardinals::parse_i128("-170141183460469231731687303715884105729", v));
  // The limit is on the value, not on the length: this text is longer than the 39 digits of the
  // largest number.
  EXPECT_TRUE(cardinals::parse_i128("0000000000000000000000000000000000000000000007", v));
  EXPECT_TRUE(v == 7);
  // A minus is the only sign accepted here, although processor speaks "+5" as five.
  for (const char* bad : {"", "-", "+5", "1a", "--1", " 1"}) EXPECT_FALSE(cardinals::parse_i128(bad, v)) << bad;
}

std::string ones_joined(const std::string& digits) {
  std::string out;
  // Expects ASCII digits only, since each character is used as an index into ONES.
  for (char c : digits) {
    if (!out.empty()) out += kSep;
    out += cardinals::ONES[static_cast<std::size_t>(c - '0')];
  }
  return out;
}

TEST(Cardinals, ProcessorSpeaksEveryDigitRun) {
  // 42 digits are beyond i128, which ends at 39, so the run is spoken digit by digit. Its sign is
  // then dropped, even a minus.
  const std::string run42 = "123456789012345678901234567890123456789012";
  // A sign in front of digits belongs to the number even right after another number: "5+3" is 5
  // and +3, with the plus silent, and "1-2" is 1 and -2. No space is added where the two meet, and
  // "-0" loses its minus.
  const std::vector<Case> cases = {
      {"", ""},
      {"ក ខ", "ក ខ"},
      {"១២៣", "មួយរយ▁ម្ភៃបី"},
      {"+5", "ប្រាំ"},
      {"-5", "ដក▁ប្រាំ"},
      {"007", "ប្រាំពីរ"},
      {"-0", "សូន្យ"},
      {"5+3", "ប្រាំបី"},
      {"1-2", "មួយដក▁ពីរ"},
      {"a12b3", "aដប់ពីរbបី"},
      {"1២3", "មួយរយ▁ម្ភៃបី"},
      {"170141183460469231731687303715884105727", cardinals::spell(~u128{0} >> 1, kSep)},
      {run42, ones_joined(run42)},
      {"-" + run42, ones_joined(run42)},
      {"+" + run42, ones_joined(run42)},
  };
  for (const auto& c : cases) EXPECT_EQ(cardinals::processor(c.in), c.out) << c.in;
}

TEST(Cardinals, DecimalsSpeakMarksAndLeadingZeros) {
  // Zeros that lead the fraction are spoken one by one and the rest as one number: "3.05" is zero,
  // five, and "100.10" ends in ten. A comma is a decimal mark too, so "1,500" is one comma five
  // hundred. In "1.2.3" the first mark is used up by "1.2", and the second stays as it is.
  const std::vector<Case> cases = {
      {"3.14", "បី▁ចុច▁ដប់បួន"},
      {"3.05", "បី▁ចុច▁សូន្យ▁ប្រាំ"},
      {"-2.5", "ដក▁ពីរ▁ចុច▁ប្រាំ"},
      {"0.5", "សូន្យ▁ចុច▁ប្រាំ"},
      {"1.0", "មួយ▁ចុច▁សូន្យ"},
      {"1.00", "មួយ▁ចុច▁សូន្យ▁សូន្យ"},
      {"100.10", "មួយរយ▁ចុច▁ដប់"},
      {"១.០៥", "មួយ▁ចុច▁សូន្យ▁ប្រាំ"},
      {"1.០០5", "មួយ▁ចុច▁សូន្យ▁សូន្យ▁ប្រាំ"},
      {"1.2.3", "មួយ▁ចុច▁ពីរ.បី"},
      {"1,500", "មួយ▁ក្បៀស▁ប្រាំរយ"},
      {"1,000", "មួយ▁ក្បៀស▁សូន្យ▁សូន្យ▁សូន្យ"},
      {"x 12 y", "x ដប់ពីរ y"},
      {".5", ".ប្រាំ"},
      {"5.", "ប្រាំ."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cardinals::decimals(c.in), c.out) << c.in;
}

TEST(Cardinals, OrdinalsNeedALowerCaseSuffix) {
  // The suffix need not suit the number, so "1th" counts, but the digits must be ASCII. One
  // ordinal is enough for the other numbers in the text to be spoken as well: "3rd 5" speaks the
  // 5, while "5" alone stays a digit.
  const std::vector<Case> cases = {
      {"21st", "ទី▁ម្ភៃមួយ"},
      {"1th", "ទី▁មួយ"},
      {"2nd 3rd", "ទី▁ពីរ ទី▁បី"},
      {"3rd 5", "ទី▁បី ប្រាំ"},
      // No ordinal: nothing at all is spoken.
      {"21ST", "21ST"},
      {"5", "5"},
      {"១st", "១st"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cardinals::ordinals(c.in), c.out) << c.in;
}

}  // namespace
