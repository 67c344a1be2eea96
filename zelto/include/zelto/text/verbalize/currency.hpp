#pragma once
// Money amounts spoken in Khmer: dollars and cents ($12.50 gives
// ដប់ពីរដុល្លារ▁ហាសិបសេន), then any amount beside a currency sign (the amount
// first, then the currency's name), then every number left in the text.
// Pure, never fails, any thread; malformed UTF-8 reads as U+FFFD.
#include <string>
#include <string_view>

namespace zelto::text::verbalize::currency {

inline constexpr std::string_view DOLLARS_WORD = "ដុល្លារ";
inline constexpr std::string_view CENTS_WORD = "សេន";

// The text with money amounts and then every number spoken; no ASCII or
// Khmer digit is left in the result.
std::string processor(std::string_view text);

}  // namespace zelto::text::verbalize::currency
