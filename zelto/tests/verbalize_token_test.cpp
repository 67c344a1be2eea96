// Money amounts, spoken symbols and the whole token rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/text/verbalize/currency.hpp"
#include "zelto/text/verbalize/token.hpp"

namespace {

namespace verbalize = zelto::text::verbalize;

struct Case {
  std::string in;
  std::string out;
};

TEST(Currency, SpeaksMoneyAndThenEveryNumber) {
  const std::vector<Case> cases = {
      {"$12.50", "ដប់ពីរដុល្លារ▁ហាសិបសេន"},
      {"12.50 $", "ដប់ពីរដុល្លារ▁ហាសិបសេន"},
      {"12.50$", "ដប់ពីរដុល្លារ▁ហាសិបសេន"},
      {"$0.5", "ហាសិបសេន"},
      {"$0.00", "សូន្យដុល្លារ"},
      {"$00.05", "ប្រាំសេន"},
      {"$1,250.75", "មួយពាន់▁ពីររយ▁ហាសិបដុល្លារ▁ចិតសិបប្រាំសេន"},
      {"$៥.៥០", "ប្រាំដុល្លារ▁ហាសិបសេន"},
      {"$ 5", "ប្រាំ▁ដុល្លារ"},
      {"5$", "ប្រាំ▁ដុល្លារ"},
      {"5000៛", "ប្រាំពាន់▁រៀល"},
      {"€5.50", "ប្រាំចុចហាសិប▁អឺរ៉ូ"},
      {"£ 3", "បី▁ផោន"},
      {"$5.123", "ប្រាំចុចមួយរយ▁ម្ភៃបី▁ដុល្លារ"},
      {"$1,000", "មួយ▁ដុល្លារ,សូន្យ"},
      // Too many dollars for 128 bits: only the cents are spoken.
      {"$1000000000000000000000000000000000000000.25", "ម្ភៃប្រាំសេន"},
      {"$1000000000000000000000000000000000000000.00", "សូន្យដុល្លារ"},
      // Digits of other scripts do not read as an amount.
      {"$٥.٥٠", "សូន្យដុល្លារ"},
      {"3.05", "បី▁ចុច▁សូន្យ▁ប្រាំ"},
      {"no money", "no money"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(verbalize::currency::processor(c.in), c.out) << c.in;
}

TEST(SpokenSymbols, NamesOnlyTheSpokenSet) {
  const std::vector<Case> cases = {
      {"ហាសិប%", "ហាសិបភាគរយ"},
      {"a & b", "a និង b"},
      {"+±×÷", "បូកបូក ឬ ដកគុណ នឹងចែកនឹង"},
      {"$£¥€₩₫₭₽฿៛", "ដុល្លារផោនយ៉ន់អឺរ៉ូវ៉ន់ដុងគីបរូប្លិបាតរៀល"},
      {"°²³", "ដឺក្រេការេគូប"},
      // Named by VERBATIM but not spoken here.
      {"a-b/c.d", "a-b/c.d"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(verbalize::spoken_symbols(c.in), c.out) << c.in;
}

TEST(Token, RewritesWholeTokens) {
  const std::vector<Case> cases = {
      {"2024-05-12", "ពីរពាន់▁ម្ភៃបួន ប្រាំ ដប់ពីរ"},
      {"12/05/2024", "ដប់ពីរ ប្រាំ ពីរពាន់▁ម្ភៃបួន"},
      {"2024-05/12", "ពីរពាន់▁ម្ភៃបួនដក▁ប្រាំ/ដប់ពីរ"},
      {"7:30pm", "ប្រាំពីរ សាមសិប▁p▁m"},
      {"2A-1234", "ពីរ A ដប់ពីរ▁សាមសិបបួន"},
      {"2A-1111", "ពីរ A ការ៉េមួយ"},
      {"12AB 11112", "មួយ ពីរ A B ការ៉េមួយ"},
      {"1A-2024-05-12", "មួយ A ម្ភៃ▁ម្ភៃបួន ប្រាំ ដប់ពីរ"},
      {"12:30 $5", "ដប់ពីរ សាមសិប▁ដុល្លារប្រាំ"},
      {"$0.5", "ហាសិបសេន"},
      {"$0.00", "សូន្យដុល្លារ"},
      {"$5.123", "ប្រាំចុចមួយរយ▁ម្ភៃបី▁ដុល្លារ"},
      {"21st", "ម្ភៃមួយst"},
      {"50%", "ហាសិបភាគរយ"},
      {"a & b", "a និង b"},
      {"#tag ខ្ញុំ", " ខ្ញុំ"},
      {"ស្រលាញ់ (chorus) អូន", "ស្រលាញ់ អូន"},
      {"«ស្នេហ៍»", " ស្នេហ៍ "},
      {"-----", ""},
      {"១០០", "មួយរយ"},
      {"3.14", "បី▁ចុច▁ដប់បួន"},
      {"x²", "xការេ"},
      {"", ""},
      {"ខ្ញុំស្រលាញ់អូន", "ខ្ញុំស្រលាញ់អូន"},
      {"hello", "hello"},
  };
  for (const auto& c : cases) EXPECT_EQ(verbalize::token(c.in), c.out) << c.in;
}

TEST(Token, LeavesNoDigitBehind) {
  for (const std::string in : {"12:30:45", "1.2.3.4", "$1,000,000", "2A-1234-5", "0៛0$0€", "-៩៩"}) {
    const std::string out = verbalize::token(in);
    EXPECT_EQ(out.find_first_of("0123456789"), std::string::npos) << in << " -> " << out;
    for (const char* khmer : {"០", "១", "២", "៣", "៤", "៥", "៦", "៧", "៨", "៩"}) {
      EXPECT_EQ(out.find(khmer), std::string::npos) << in << " -> " << out;
    }
  }
}

}  // namespace
