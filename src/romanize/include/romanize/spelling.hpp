#pragma once
// Latin spelling of a Khmer pronunciation. A pronunciation is phone symbols
// with "." between syllables ("kɑm.pu.ciə"); split_phones normalizes it to
// "k ɑ m . p u . c iə", and spell writes it "kam-pu-chie": each syllable's
// onset with its consonant clusters, the vowel as its context wants it, the
// coda, and hyphens between syllables. Pure functions of their text.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnk_lib::romanize {

// The 30 vowel phones, in table order.
inline constexpr std::array<std::string_view, 30> VOWELS = {
    "a", "aa", "ae", "ao", "aə", "e",  "ea", "ee", "i", "ie", "ii", "iə", "o", "oa", "oo",
    "u", "uu", "uə", "ɑ", "ɑɑ", "ɔ", "ɔɔ", "ə",  "əə", "ɛ", "ɛə", "ɛɛ", "ɨ", "ɨə", "ɨɨ"};

bool is_vowel(std::string_view phone);

// Syllables separated by " . ", phones by single spaces.
std::string split_phones(std::string_view raw);

namespace spelling {

struct Syllable {
  std::vector<std::string> onset_phones;
  std::optional<std::string> vowel;
  std::vector<std::string> coda_phones;
  bool operator==(const Syllable&) const = default;
};

std::vector<Syllable> parse(std::string_view normalized);

// The letters of the phones before a vowel, with apostrophes between letters
// that do not form a cluster.
std::string onset(const std::vector<std::string>& phones);

// The letters of the phones after a vowel.
std::string codas(const std::vector<std::string>& phones);

// The Latin spelling of a normalized pronunciation; syllables joined by "-".
std::string spell(std::string_view normalized);

}  // namespace spelling
}  // namespace vnk_lib::romanize
