#pragma once
// Khmer names of symbols: ASCII punctuation, mathematical signs, currency
// signs and Greek letters. A table sorted by code point, looked up by binary
// search. Pure, never fails, any thread; malformed UTF-8 reads as U+FFFD.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::text::verbalize::verbatim {

struct Row {
  char32_t code_point;
  std::string_view word;
};

// 100 rows in ascending code point order. Two words hold an ASCII space
// (U+00B1, U+00D7); the square root's holds U+200B between its two parts.
extern const std::array<Row, 100> VERBATIM;

// The word of one character, if the table has it.
std::optional<std::string_view> word_of(char32_t code_point);

// The text with every table character replaced by its word, joined to its
// neighbours without a separator (x² gives xការេ, 1.5 gives 1ចុច5).
std::string processor(std::string_view text);

}  // namespace zelto::text::verbalize::verbatim
