#pragma once
// verbalize::token turns a piece of lyric text into what a singer says: it
// deletes what is not sung (hashtags, ruler lines, bracketed asides,
// quotation marks), rewrites dates, clock times, licence plates and money
// amounts, names the spoken symbols and has every number spoken in Khmer
// words. Pieces of one spoken expression are joined with "▁" (U+2581), on
// which the G2P front end splits; some rewrites also leave ordinary spaces.
//
// Pure, never fails, any thread. Malformed UTF-8 reads as U+FFFD.
#include <array>
#include <string>
#include <string_view>

namespace zelto::text::verbalize {

// The characters the spoken-symbols step names, each with its VERBATIM word.
inline constexpr std::array<char32_t, 19> SPOKEN = {
    U'$', U'%', U'&', U'+', U'\u00A3', U'\u00A5', U'\u00B0', U'\u00B1', U'\u00B2', U'\u00B3',
    U'\u00D7', U'\u00F7', U'\u0E3F', U'\u17DB', U'\u20A9', U'\u20AB', U'\u20AC', U'\u20AD', U'\u20BD'};

// The spoken form of text: hashtags, ruler lines, bracketed asides and
// quotation marks removed; dates, times, licence plates, money and numbers
// spoken; SPOKEN symbols named. An empty text gives an empty text.
std::string token(std::string_view text);

// The text with every SPOKEN character replaced by its word, joined to its
// neighbours (50% with the number spoken gives ហាសិបភាគរយ).
std::string spoken_symbols(std::string_view text);

}  // namespace zelto::text::verbalize
