/*
 * Tests the UTF-8 functions on byte strings at the edges of the encoding. Validity is checked case
 * by case, decode() and encode() are run as a round trip on well-formed text, and the lossless
 * pair has to return even malformed input unchanged.
 */
#include "vnk/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input and the verdict valid() must give for it.
struct ValidityCase {
  std::string bytes;
  bool valid;
};

TEST(Utf8, Validity) {
  const ValidityCase cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE1\x9E\x80\xE1\x9F\x92", true},    // Khmer KA, COENG
      {"\xF0\x9F\x8E\xA4", true},            // U+1F3A4
      {"\xF4\x8F\xBF\xBF", true},            // U+10FFFF
      {"\x80", false},                       // lone continuation
      {"\xC0\xAF", false},                   // overlong '/'
      {"\xE0\x80\xAF", false},               // overlong, three bytes
      {"\xED\xA0\x80", false},               // surrogate U+D800
      {"\xF4\x90\x80\x80", false},           // above U+10FFFF
      {"\xE1\x9E", false},                   // cut short
      {"ok\xFF", false},
  };
  for (const auto& c : cases) {
    // PrintToString shows the bytes in escaped form, so a failure tells which case it was.
    EXPECT_EQ(vnk::utf8::valid(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, DecodeEncodeRoundTrip) {
  // Holds one sequence of each length, in the order 1, 3, 2 and 4 bytes.
  const std::string text = "a\xE1\x9E\x80\xC3\xA9\xF0\x9F\x8E\xA4";
  const std::u32string cps = vnk::utf8::decode(text);
  EXPECT_EQ(cps, (std::u32string{U'a', U'\u1780', U'\u00E9', U'\U0001F3A4'}));
  EXPECT_EQ(vnk::utf8::encode(cps), text);
}

TEST(Utf8, LosslessDecodingKeepsMalformedBytes) {
  using vnk::utf8::kRawByte;
  struct Case {
    std::string bytes;
    std::u32string cps;
  };
  // Malformed input expects one raw value per byte, and decoding picks up again right after it: C0
  // AF x gives two raw values and then a plain x.
  const Case cases[] = {
      {"", U""},
      {"a\xE1\x9E\x80", U"a\u1780"},
      {"\xE1\x9E", {kRawByte + 0xE1, kRawByte + 0x9E}},           // cut short
      {"\xED\xA0\x80", {kRawByte + 0xED, kRawByte + 0xA0, kRawByte + 0x80}},  // surrogate
      {"\xC0\xAFx", {kRawByte + 0xC0, kRawByte + 0xAF, U'x'}},     // overlong
      {"\xF4\x8F\xBF\xBF\xFF", {U'\U0010FFFF', kRawByte + 0xFF}},
  };
  for (const auto& c : cases) {
    const std::u32string cps = vnk::utf8::decode_lossless(c.bytes);
    EXPECT_EQ(cps, c.cps) << testing::PrintToString(c.bytes);
    std::string back;
    for (char32_t cp : cps) vnk::utf8::append_lossless(back, cp);
    // Comparing the bytes as well catches an error in append_lossless() that the code points alone
    // would not show.
    EXPECT_EQ(back, c.bytes);
  }
}

}  // namespace
