/*
 * Pins down how text, headers and samples are read from a request and how replies are written.
 * Most tests are tables of an input and its exact expected output. A rule shared by several of
 * them is that broken text is repaired with U+FFFD and does not fail the call, while JSON with
 * broken syntax is still rejected. Expected strings are compared byte for byte, so key order and
 * spacing in the JSON count too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vnk_lib/ipc.hpp"

namespace vnk_lib {
namespace {

// A plus sign stays a plus sign, and a percent sign without two hex digits after it is kept as
// text: "%41%" gives "A%". Escapes are turned into bytes first and the bytes then read as UTF-8,
// so "%C3%28" becomes U+FFFD followed by "(".
TEST(DecodeUri, TableOfValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"a%2Bb", "a+b"},          {"a+b", "a+b"},   {"%E1%9E%80", "\u1780"}, {"100%", "100%"},
      {"%zz", "%zz"},            {"%4", "%4"},     {"%+4", "%+4"},          {"%FF", "\uFFFD"},
      {"%e1%9e%80%e1", "\u1780\uFFFD"}, {"", ""},  {"%41%", "A%"},          {"%%41", "%A"},
      {"%C3%28", "\uFFFD("},     {"%ED%A0%80", "\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(decode_uri(in), out) << in;
}

TEST(LossyUtf8, ReplacesEachMaximalInvalidPart) {
  EXPECT_EQ(lossy_utf8("ok"), "ok");
  // The two bytes are a valid start of a three-byte character, so together they count as one
  // invalid part. The stray continuation bytes below cannot belong together and are replaced one
  // by one.
  EXPECT_EQ(lossy_utf8("\xE1\x9E"), "\uFFFD");
  EXPECT_EQ(lossy_utf8("\xF0\x9F\x98\x80x"), "\U0001F600x");
  EXPECT_EQ(lossy_utf8("\x80\x80"), "\uFFFD\uFFFD");
  EXPECT_EQ(lossy_utf8("\xC0\xAF"), "\uFFFD\uFFFD");
}

TEST(Utf8, CheckAndCutOnCharacterBoundaries) {
  const std::pair<const char*, bool> checks[] = {
      {"", true}, {"ok", true}, {"\u1780", true}, {"\U0001F600", true}, {"\xFF", false},
      {"\xE1\x9E", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"a\x80", false},
  };
  for (const auto& [text, ok] : checks) EXPECT_EQ(is_utf8(text), ok) << text;
  const struct {
    const char* text;
    std::size_t max;
    const char* prefix;
  } cuts[] = {
      {"abc", 5, "abc"}, {"abc", 3, "abc"}, {"abc", 2, "ab"}, {"abc", 0, ""},
      {"a\u1780b", 4, "a\u1780"}, {"a\u1780b", 3, "a"}, {"a\u1780b", 2, "a"}, {"\U0001F600", 3, ""},
  };
  for (const auto& c : cuts) EXPECT_EQ(utf8_prefix(c.text, c.max), c.prefix) << c.text << " " << c.max;
}

TEST(JsonBody, LoneSurrogateEscapesReadAsReplacementCharacters) {
  // The inputs are raw strings, so the parser receives the backslash escapes themselves; the
  // expected side holds the real characters.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"words":["a\ud800b","ok"]})", "{\"words\":[\"a\uFFFDb\",\"ok\"]}"},
      {R"(["\udc00"])", "[\"\uFFFD\"]"},                         // a low half alone
      {R"(["\ud800\ud800\udc00"])", "[\"\uFFFD\U00010000\"]"},   // a high half, then a pair
      {R"(["\uD83D\uDE00"])", "[\"\U0001F600\"]"},                // a pair is one character
      {R"(["\ud800\n"])", "[\"\uFFFD\\n\"]"},
      {R"(["\\ud800"])", "[\"\\\\ud800\"]"},                      // an escaped backslash, then text
      {R"({"\udfff":1})", "{\"\uFFFD\":1}"},                      // keys too
      {R"(["a\"\ud800"])", "[\"a\\\"\uFFFD\"]"},                 // after an escaped quote
  };
  for (const auto& [in, out] : cases) {
    const Json v = parse_json_body(in);
    ASSERT_FALSE(v.is_discarded()) << in;
    EXPECT_EQ(dump(v), out) << in;
  }
  // Replacing lone surrogates must not hide other errors: an unclosed string, text after the value
  // and non-hex digits are still refused, even beside a surrogate escape.
  for (const char* bad : {"", "{", R"(["\ud800)", R"(["\ud800"] x)", "ud800", R"(["\uZZZZ"])"}) {
    EXPECT_TRUE(parse_json_body(bad).is_discarded()) << bad;
  }
}

TEST(Headers, OnlyTabAndVisibleAsciiCount) {
  Request r;
  r.headers = {{"X-Text", "a b\tc~"}, {"x-path", "caf\xC3\xA9"}, {"x-name", "a\nb"}, {"x-del", "\x7F"}};
  // The header was stored as "X-Text", so names match without regard to case. A value with a
  // single byte outside the allowed set reads as if the header were absent.
  EXPECT_EQ(visible_header(r, "x-text"), "a b\tc~");
  EXPECT_EQ(visible_header(r, "x-path"), std::nullopt);
  EXPECT_EQ(visible_header(r, "x-name"), std::nullopt);
  EXPECT_EQ(visible_header(r, "x-del"), std::nullopt);
  EXPECT_EQ(visible_header(r, "x-missing"), std::nullopt);
}

TEST(Samples, FourBytesEachTrailingBytesDropped) {
  // Ten bytes hold two samples of four bytes; the last two are too few for a third.
  Bytes body(10);
  const float a = 0.5f, b = -2.0f;
  std::memcpy(body.data(), &a, 4);
  std::memcpy(body.data() + 4, &b, 4);
  EXPECT_EQ(read_samples(body), (std::vector<float>{0.5f, -2.0f}));
  EXPECT_TRUE(read_samples(Bytes(3)).empty());
  const float nan = std::nanf("");
  Bytes one(4);
  std::memcpy(one.data(), &nan, 4);
  // NaN is unequal to itself, so a vector comparison could not confirm that it came through.
  EXPECT_TRUE(std::isnan(read_samples(one)[0]));
}

TEST(Replies, CompactJsonNonFiniteAsNull) {
  Json v = Json::object();
  v["text"] = "ក";
  v["start"] = 0.25;
  v["end"] = std::nan("");
  // Keys come out in the order they were inserted, not alphabetically, which would put "end"
  // first.
  EXPECT_EQ(Reply::json(v).text, "{\"text\":\"ក\",\"start\":0.25,\"end\":null}");
  EXPECT_EQ(Reply::json(nullptr).text, "null");
  // A byte that is not UTF-8 is written as U+FFFD, so dumping such a string still yields valid
  // JSON.
  EXPECT_EQ(dump(Json("\xFF")), "\"\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace vnk_lib
