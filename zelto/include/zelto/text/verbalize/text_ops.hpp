#pragma once
// The text rewrites of verbalization, each one pure function from UTF-8 text
// to UTF-8 text: deleting what is not sung (hashtags, ruler lines, bracketed
// asides, quotation marks) and reshaping dates, clock times and licence
// plates so that the number pass speaks them. Pieces of one spoken
// expression are joined with "▁" (U+2581).
//
// None fails; all may run on any thread. Malformed UTF-8 reads as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::text::verbalize::text_ops {

// The licence-plate word for four equal digits.
inline constexpr std::string_view SQUARE_WORD = "ការ៉េ";

// A planned replacement: the byte range [start, end) of a text becomes text.
struct Span {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};

// Deletes each "#" followed by ASCII letters, digits, "_" or Khmer characters.
std::string hashtags(std::string_view text);

// Drops each run of three or more of one of "#*,-.=_"; shorter runs stay.
std::string ascii_lines(std::string_view text);

// Replaces each (aside) or [aside] on one line, with the whitespace around
// it, by one space.
std::string parenthesis(std::string_view text);

// Replaces each run of quotation marks (៖ « » “ ” " ` ‘ ’), with the spaces
// around it, by one space.
std::string quotings(std::string_view text);

// Turns the two equal separators of a date (2024-05-12, 12/05/2024) into spaces.
std::string date(std::string_view text);

// Rewrites a clock time H:MM or HH:MM (with one following whitespace taken)
// as "H MM", adding "▁a▁m" style letters for am/pm.
std::string time(std::string_view text);

// Rewrites a licence plate (digits, capitals, "-" or " ", four or more
// digits): the prefix letter by letter, then the number in two groups, or
// "ការ៉េ" and the digit when four equal digits stand together.
std::string license_plate(std::string_view text);

// The text with the spans applied from the highest start down (equal starts
// in their given order), each bound clamped to the current length.
std::string overwrite_spans(std::string_view text, std::vector<Span> spans);

}  // namespace zelto::text::verbalize::text_ops
