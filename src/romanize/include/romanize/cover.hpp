#pragma once
// A Khmer word the lexicon lacks, covered with pieces of whole orthographic
// clusters: lexicon words where they pay, unlisted stretches elsewhere. And
// the test a guessed pronunciation must pass: well-formed syllables.
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vnk_lib::romanize {

// A base character with the signs that belong to it.
std::vector<std::string> orthographic_clusters(std::string_view word);

struct Piece {
  std::string text;
  bool known = false;  // taken from the lexicon
  bool operator==(const Piece&) const = default;
};

// The cover of least cost: a known piece costs 1, an unlisted piece of k
// clusters 0.5k + 1; ties keep the cover whose last piece starts earliest.
// Neighbouring unlisted pieces are merged. in_lexicon is null for an empty
// lexicon; longest is the length in bytes of its longest word: no longer
// piece is looked up, which keeps the cover linear in the word's length.
std::vector<Piece> cheapest_cover(std::string_view word,
                                  const std::function<bool(const std::string&)>& in_lexicon,
                                  std::size_t longest = std::numeric_limits<std::size_t>::max());

// A piece cut into runs of whole clusters of at most `most` letters each (a
// cluster of more letters alone is cut into runs of `most` letters), in
// order: what the transducer decodes one at a time.
std::vector<std::string> runs_of(std::string_view piece, std::size_t most);

// Every syllable holds exactly one vowel, at most 3 phones before it and at
// most 2 after it; no syllable may be empty.
bool well_formed(std::string_view normalized);

// A decoder's phone string as a candidate pronunciation: normalized, parts
// trimmed, empty parts dropped, joined with " . ".
std::string candidate_pronunciation(std::string_view phones);

}  // namespace vnk_lib::romanize
