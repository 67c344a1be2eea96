#pragma once
// The 34 labels of the acoustic model, in id order: "." (syllable separator),
// 30 phones, "|" (word separator), "[UNK]" and "[PAD]" (the CTC blank).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelto::vocab {

inline constexpr std::array<std::string_view, 34> VOCAB = {
    ".", "a", "c", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "r", "s", "t", "u", "w", "z", "ŋ", "ɑ", "ɓ",
    "ɔ", "ɗ", "ə", "ɛ", "ɨ", "ɲ", "ʔ", "|", "[UNK]", "[PAD]"};

inline constexpr std::uint32_t kSyllable = 0;
inline constexpr std::uint32_t kWordSeparator = 31;
inline constexpr std::uint32_t kUnknown = 32;
inline constexpr std::uint32_t kBlank = 33;

// One id per character of a phone string; a character that is no label is 32.
std::vector<std::uint32_t> encode(std::string_view phones);

// The text of a label id (ids above 33 cannot occur).
inline std::string_view label(std::uint32_t id) { return VOCAB[id]; }

}  // namespace zelto::vocab
