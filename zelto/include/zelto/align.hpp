#pragma once
// CTC forced alignment: the single most probable path of a known label
// sequence through a matrix of per-frame log-probabilities, condensed into
// labelled segments and then into word spans. Positions are frame indices.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "zelto/matrix.hpp"

namespace zelto::align {

// The path: at each frame, the CTC state (even: blank; odd 2i+1: target i)
// and the emission log-probability of that state's label at that frame.
struct Path {
  std::vector<std::uint32_t> states;
  std::vector<float> scores;
};

// A run of frames in one state: [start, end), and its mean frame probability.
struct Segment {
  std::string label;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float score = 0;
  bool operator==(const Segment&) const = default;
};

struct WordSpan {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float score = 0;
  bool operator==(const WordSpan&) const = default;
};

struct AlignError {
  enum class Kind { TooShort, EmptyTokens, EmptyEmission };
  Kind kind;
  std::size_t frames = 0;  // TooShort: T
  std::size_t needed = 0;  // TooShort: L + R

  std::string text() const;
  vnk::Error as_error() const { return vnk::Error(text()); }
};

// Viterbi over the 2L+1 CTC states. Fails with EmptyTokens, EmptyEmission or
// TooShort (fewer frames than targets plus adjacent repeats).
vnk::Expected<Path, AlignError> forced_align(const Matrix& emissions,
                                             std::span<const std::uint32_t> targets,
                                             std::uint32_t blank);

// Cuts the path into runs of equal states, labelled with the target's text
// (odd states) or the blank text (even states).
std::vector<Segment> merge_repeats(const Path& path, std::span<const std::string> labels,
                                   const std::string& blank);

// Groups the non-blank segments between separators into words; a blank
// between two words is shared at its midpoint.
std::vector<WordSpan> merge_words(std::span<const Segment> segments, const std::string& separator,
                                  const std::string& blank);

}  // namespace zelto::align
