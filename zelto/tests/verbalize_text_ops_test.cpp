// The single text rewrites and span application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/text/verbalize/text_ops.hpp"

namespace {

namespace ops = zelto::text::verbalize::text_ops;

struct Case {
  std::string in;
  std::string out;
};

void expect_all(std::string (*op)(std::string_view), const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(op(c.in), c.out) << "input: " << c.in;
}

TEST(TextOps, HashtagsAreDeleted) {
  expect_all(ops::hashtags, {
                                {"#hello world", " world"},
                                {"##abc", "#"},
                                {"a #ខ្មែរ_2024 b", "a  b"},
                                {"# alone", "# alone"},
                                {"x#y-z", "x-z"},
                                {"", ""},
                            });
}

TEST(TextOps, RulerLinesOfThreeOrMoreAreDropped) {
  expect_all(ops::ascii_lines, {
                                   {"a---b", "ab"},
                                   {"a--b", "a--b"},
                                   {"-=-=-", "-=-=-"},
                                   {"====", ""},
                                   {"..x...y__z___", "..xy__z"},
                                   {"***,,,###", ""},
                                   {"ក---ខ", "កខ"},
                                   {"~~~", "~~~"},
                                   {"", ""},
                               });
}

TEST(TextOps, BracketedAsidesBecomeOneSpace) {
  expect_all(ops::parenthesis, {
                                   {"a (x) b", "a b"},
                                   {"a [chorus] b", "a b"},
                                   {"a(x)b(y)c", "a b c"},
                                   {"(x)", " "},
                                   {"a (x b", "a (x b"},
                                   {"a x) b", "a x) b"},
                                   {"a (x\ny) b", "a (x\ny) b"},
                                   {"a ((x)) b", "a ) b"},
                                   {"ក (ខ) គ", "ក គ"},
                                   {"", ""},
                               });
}

TEST(TextOps, QuotationMarksBecomeOneSpace) {
  expect_all(ops::quotings, {
                                {"«ក»", " ក "},
                                {"a \"b\" c", "a b c"},
                                {"say:“hi”", "say: hi "},
                                {"‘a’ `b`", " a  b "},
                                {"ក៖ខ", "ក ខ"},
                                {"no quotes", "no quotes"},
                                {"", ""},
                            });
}

TEST(TextOps, DatesLoseTheirSeparators) {
  expect_all(ops::date, {
                            {"12/05/2024", "12 05 2024"},
                            {"2024-05-12", "2024 05 12"},
                            {"១២/០៥/២០២៤", "១២ ០៥ ២០២៤"},
                            {"٢٠٢٤-٠٥-١٢", "٢٠٢٤ ٠٥ ١٢"},
                            // Mixed separators are no date.
                            {"2024-05/12", "2024-05/12"},
                            {"12-05/2024", "12-05/2024"},
                            // Overlapping year-first and day-first dates agree.
                            {"2024-05-12-2024", "2024 05 12 2024"},
                            {"1A-2024-05-12", "1A-2024 05 12"},
                            {"on 01/02/2003.", "on 01 02 2003."},
                            {"", ""},
                        });
}

TEST(TextOps, ClockTimesAreSplit) {
  expect_all(ops::time, {
                            {"7:30pm", "7 30▁p▁m"},
                            {"07:30 AM", "07 30▁A▁M"},
                            {"10:30 ", "10 30"},
                            {"10:30:45", "10 30:45"},
                            {"12:30 $5", "12 30$5"},
                            {"១០:៣០", "១០ ៣០"},
                            {"7:3", "7:3"},
                            {"7:30Pm", "7 30Pm"},
                            {"", ""},
                        });
}

TEST(TextOps, LicencePlatesAreSpelledOut) {
  expect_all(ops::license_plate, {
                                     {"2A-1234", "2 A 12▁34"},
                                     {"2A-12345", "2 A 12▁345"},
                                     {"2A-1111", "2 A ការ៉េ1"},
                                     {"12AB 11112", "1 2 A B ការ៉េ1"},
                                     {"2A-51111", "2 A ការ៉េ1"},
                                     {"1A-2024 05 12", "1 A 20▁24 05 12"},
                                     {"២ក-1234", "២ក-1234"},
                                     {"2a-1234", "2a-1234"},
                                     {"2A-123", "2A-123"},
                                     {"2A-១២៣៤", "2 A ១២▁៣៤"},
                                     {"", ""},
                                 });
}

TEST(TextOps, SpansApplyFromTheHighestStartDown) {
  using ops::Span;
  EXPECT_EQ(ops::overwrite_spans("abcdef", {{0, 1, "X"}, {4, 6, "YZW"}}), "XbcdYZW");
  EXPECT_EQ(ops::overwrite_spans("abcdef", {{4, 6, "YZW"}, {0, 1, "X"}}), "XbcdYZW");
  // Equal starts keep their given order: the first given is applied first,
  // so the later one overwrites it.
  EXPECT_EQ(ops::overwrite_spans("abc", {{1, 2, "X"}, {1, 2, "Y"}}), "aYc");
  EXPECT_EQ(ops::overwrite_spans("abc", {{1, 1, "X"}, {1, 1, "Y"}}), "aYXbc");
  // Bounds beyond the text are clamped to its current length.
  EXPECT_EQ(ops::overwrite_spans("abc", {{7, 9, "!"}}), "abc!");
  EXPECT_EQ(ops::overwrite_spans("abc", {{2, 10, "Z"}, {7, 9, "!"}}), "abZ");
  EXPECT_EQ(ops::overwrite_spans("abc", {}), "abc");
  EXPECT_EQ(ops::overwrite_spans("", {{0, 0, "x"}}), "x");
}

}  // namespace
