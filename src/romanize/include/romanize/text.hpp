#pragma once
// The romanizer's view of text: canonical Khmer spellings, the character
// classes it cuts words by, and the pronunciation lexicon it reads.
#include <string>
#include <string_view>
#include <unordered_map>

namespace vnk_lib::romanize {

// The text with equivalent Khmer spellings made equal (COENG DA as COENG TA,
// NIKAHIT after vowel sign U, the independent vowels U+17B1..U+17B3 spelled
// out), applied in order, each to the result of the one before.
std::string canonical(std::string_view text);

// A letter of any alphabetic script but Khmer.
bool is_latin_letter(char32_t c);
// Khmer letters, signs, COENG and BATHAMASAT (U+1780..U+17D3) or ATTHACAN.
bool is_khmer_run_char(char32_t c);
// Unicode White_Space.
bool is_white_space(char32_t c);
inline constexpr char32_t kRepetitionSign = U'\u17D7';

// Lexicon text to a map from canonical word to normalized pronunciation:
// lines at LF (a CR before it dropped), word TAB pronunciation, the first
// line of a word wins, lines without a TAB are skipped.
using Lexicon = std::unordered_map<std::string, std::string>;
Lexicon read_lexicon(std::string_view text);

}  // namespace vnk_lib::romanize
