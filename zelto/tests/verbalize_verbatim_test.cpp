// Symbols named by the VERBATIM table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zelto/text/verbalize/verbatim.hpp"

namespace {

namespace verbatim = zelto::text::verbalize::verbatim;

TEST(Verbatim, TableIsSortedAndComplete) {
  const auto& table = verbatim::VERBATIM;
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const auto& a, const auto& b) { return a.code_point < b.code_point; }));
  EXPECT_TRUE(std::adjacent_find(table.begin(), table.end(), [](const auto& a, const auto& b) {
                return a.code_point == b.code_point;
              }) == table.end());
  EXPECT_EQ(table.front().code_point, U'$');
  EXPECT_EQ(table.back().code_point, U'\u266F');
  EXPECT_EQ(verbatim::word_of(U'\u221A'), "ឫសការេ\u200bនៃ");
  EXPECT_EQ(verbatim::word_of(U'\u00B1'), "បូក ឬ ដក");
  EXPECT_EQ(verbatim::word_of(U'\u00D7'), "គុណ នឹង");
  // Capital and small Greek letters share their word, except beta.
  EXPECT_EQ(verbatim::word_of(U'\u0391'), verbatim::word_of(U'\u03B1'));
  EXPECT_EQ(verbatim::word_of(U'\u0392'), "បែតា");
  EXPECT_EQ(verbatim::word_of(U'\u03B2'), "បេតា");
  EXPECT_FALSE(verbatim::word_of(U'a').has_value());
  EXPECT_FALSE(verbatim::word_of(U'\u03A2').has_value());
}

TEST(Verbatim, ProcessorNamesSymbols) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x²", "xការេ"},
      {"a-b", "aត្រេb"},
      {"a\u2212b", "aដកb"},
      {"1.5", "1ចុច5"},
      {"5▁€", "5▁អឺរ៉ូ"},
      {"100%", "100ភាគរយ"},
      {"√2", "ឫសការេ\u200bនៃ2"},
      {"π≈3", "ផាយ≈3"},
      {"ខ្ញុំ abc", "ខ្ញុំ abc"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(verbatim::processor(in), out) << in;
}

}  // namespace
