#pragma once
// The Khmer repetition sign U+17D7 (ៗ) asks for the word or words before it
// to be said again. expand_tokens replaces each repetition token of a lyric
// line's word list (one or more signs and nothing else) by the text it
// repeats, chosen from up to three tokens before it; a sign with nothing
// before it is removed. Tokens arrive normalized, so the word lists below
// are in normalized spelling (COENG TA where ម្ដង and សប្ដាហ៍ are usually
// typed with COENG DA). Pure, never fails, any thread.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::text::verbalize::repeater {

inline constexpr std::string_view SIGN = "ៗ";

// S of these before the last token pairs with it: [ទាំង, យប់, ៗ] repeats ទាំងយប់.
inline constexpr std::array<std::string_view, 4> PAIRING_WORDS = {"ទាំង", "មួយ", "លើក", "1"};
inline constexpr std::array<std::string_view, 4> CONTINUATION_WORDS = {"ទៅ", "ម្តង", "ឡើង", "ទៀត"};
inline constexpr std::array<std::string_view, 7> TIME_WORDS = {"ខែ",   "យប់",     "ម៉ោង",   "ថ្ងៃ",
                                                              "ឆ្នាំ", "សប្តាហ៍", "អាទិត្យ"};
inline constexpr std::string_view OCCASION_WORD = "ពេល";
inline constexpr std::string_view PERSON_WORD = "ម្នាក់";
inline constexpr std::string_view TIMES_WORD = "ម្តង";

// True for a non-empty token made of repetition signs only.
bool is_repetition(std::string_view token);

// The text that replaces one repetition sign, given the 0 to 3 tokens
// directly before it; empty for an empty window.
std::string replacement_for(std::span<const std::string> window);

// Replaces every repetition token by its replacement, in place, left to
// right (a replaced sign counts as its replacement for the signs after it).
void expand_tokens(std::vector<std::string>& tokens);

}  // namespace zelto::text::verbalize::repeater
