#pragma once
// Numbers spoken as Khmer words: integers of up to 128 bits with the Khmer
// scale words, a sign, decimal fractions (point or comma) with the zeros
// right after the mark, and digits with an English ordinal suffix. ASCII and
// Khmer digits (U+17E0..U+17E9) are read alike. Pieces of one spoken number
// are joined with the separator the caller gives; every caller passes "▁"
// (U+2581) and the minus word "ដក".
//
// Every function is pure, never fails and may run on any thread. Malformed
// UTF-8 in a text is read as U+FFFD.
#include <array>
#include <string>
#include <string_view>

namespace zelto::text::verbalize::cardinals {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

// The words of the digits 0..9.
inline constexpr std::array<std::string_view, 10> ONES = {
    "សូន្យ", "មួយ", "ពីរ", "បី", "បួន", "ប្រាំ", "ប្រាំមួយ", "ប្រាំពីរ", "ប្រាំបី", "ប្រាំបួន"};

// The words of 10, 20 ... 90 by tens digit; index 0 is never used.
inline constexpr std::array<std::string_view, 10> TENS = {
    "", "ដប់", "ម្ភៃ", "សាមសិប", "សែសិប", "ហាសិប", "ហុកសិប", "ចិតសិប", "ប៉ែតសិប", "កៅសិប"};

struct Scale {
  int exponent;  // the row stands for 10^exponent
  std::string_view word;
};

// Scale words, highest first: steps of three above 10^6, Khmer's own words
// for 10^5, 10^4, 10^3 and 10^2 below it.
inline constexpr std::array<Scale, 15> SCALES = {{
    {36, "អាន់ដេស៊ីលាន"}, {33, "ដេស៊ីលាន"}, {30, "ណូនីលាន"}, {27, "អុកទីលាន"}, {24, "សិបទីលាន"},
    {21, "សិចទីលាន"}, {18, "គ្វីនទីលាន"}, {15, "ក្វាទ្រីលាន"}, {12, "ទ្រីលាន"}, {9, "ប៊ីលាន"},
    {6, "លាន"}, {5, "សែន"}, {4, "ម៉ឺន"}, {3, "ពាន់"}, {2, "រយ"},
}};

inline constexpr std::string_view SEPARATOR = "▁";
inline constexpr std::string_view MINUS_WORD = "ដក";
inline constexpr std::string_view POINT_WORD = "ចុច";
inline constexpr std::string_view COMMA_WORD = "ក្បៀស";
inline constexpr std::string_view ORDINAL_PREFIX = "ទី";

// The Khmer words of n; a scale word is followed by sep only when more
// follows, tens and units are joined without it (1234: មួយពាន់▁ពីររយ▁សាមសិបបួន).
std::string spell(u128 n, std::string_view sep);

// n with its sign: minus, sep and the words of |n| when n is negative.
std::string cardinal(i128 n, std::string_view sep, std::string_view minus);

// The text with each Khmer digit made the ASCII digit of the same value.
std::string ascii_digits(std::string_view text);

// Reads an optional "-" and then ASCII digits as a signed 128-bit integer;
// false when the text is not of that form or the value does not fit.
bool parse_i128(std::string_view text, i128& value);

// The text with every digit run (with an optional sign before it) spoken: a
// "+" is silent, a "-" is the minus word; a run too large for 128 bits is
// spoken digit by digit without its sign.
std::string processor(std::string_view text);

// The text with decimal numbers spoken (integer part, mark word, each zero
// right after the mark, then the rest as a whole number), then every other
// digit run as by processor.
std::string decimals(std::string_view text);

// When the text holds ASCII digits with a lower-case ordinal suffix (st, nd,
// rd, th): each becomes "ទី▁" and the number, and then every digit run of the
// text is spoken as by processor. Otherwise the text comes back unchanged.
std::string ordinals(std::string_view text);

}  // namespace zelto::text::verbalize::cardinals
