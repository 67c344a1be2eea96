#pragma once
// Khmer normalization: rewrites Khmer text into one canonical character
// order, so that the same written syllable typed in different key orders, or
// with redundant invisible characters or legacy vowel sequences, becomes one
// code-point sequence. normalize() accepts every input and never fails; every
// character outside a Khmer syllable comes back unchanged, and so do bytes
// that are not UTF-8. It is safe to call from any number of threads.
//
// The names in khnormal are the building blocks of normalize(), public so
// that they can be tested one by one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zelto::text {

std::string normalize(std::string_view text);

namespace khnormal {

// Character categories. The numbers are the primary sort key of a syllable,
// so their order is part of the behaviour.
enum Cat : std::uint8_t {
  CatOther = 0,
  CatBase = 1,
  CatRobat = 2,
  CatCoeng = 3,
  CatShift = 4,
  CatZwnj = 5,
  CatVPre = 6,
  CatVB = 7,
  CatVA = 8,
  CatVPost = 9,
  CatMS = 10,
  CatMF = 11,
  CatZwj = 12,
};

inline constexpr char32_t kFirstKhmer = 0x1780;  // first code point of the table
inline constexpr std::size_t kTableSize = 94;     // U+1780 to U+17DD

// The shared category table of U+1780 to U+17DD, built on the first call.
std::span<const Cat, kTableSize> categories();

// The category of any code point (ZWNJ and ZWJ have their own; everything
// outside the table is CatOther).
Cat category(char32_t cp);

// A matcher reports every end (exclusive index) of a cluster that begins at
// start; the same end may come more than once, and nothing comes when start
// is past the end of the list.
using Reporter = std::function<void(std::size_t end)>;
using Matcher = void (*)(std::u32string_view list, std::size_t start, const Reporter& report);

// Strong cluster: a strong-cluster consonant, an optional ROBAT, up to two
// subscripts; only ends whose consonants include a strong letter count.
void strong_ends(std::u32string_view list, std::size_t start, const Reporter& report);
// Non-strong cluster: the three alternatives of a non-strong base, BA, and a
// wide subscript letter with a BA subscript.
void nstrong_ends(std::u32string_view list, std::size_t start, const Reporter& report);

// The reporter apply_shifter uses: notes whether target was reported.
struct CanEndAt {
  std::size_t target;
  bool found = false;
  void operator()(std::size_t end) {
    if (end == target) found = true;
  }
};

// Replaces, in place, every vowel sign U that ends a cluster of the matcher's
// kind (directly, or behind a pre-vowel E, AE, AI, OO or AU) by the shifter
// character, when the vowel that follows it asks for one.
void apply_shifter(std::u32string& list, Matcher matcher, char32_t shifter);

// OE x becomes the pair (first, second).
std::u32string pair_replace(std::u32string_view list, char32_t x, char32_t first, char32_t second);
// E v x becomes y v (v one of U, UU, UA); E x becomes y.
std::u32string vowel_split(std::u32string_view list, char32_t x, char32_t y);

}  // namespace khnormal
}  // namespace zelto::text
