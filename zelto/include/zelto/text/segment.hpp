#pragma once
// Khmer word segmentation. The text is cut into character clusters (a base
// with its dependent signs, a digit run, a run of other characters up to a
// space or a Khmer character), each cluster is described by weighted
// attributes from a window of three clusters on each side, and a CRF model
// labels every cluster: "1" begins a new word, any other label glues the
// cluster to the word before. The words always concatenate to the input.
//
// One Segmenter serves one caller at a time (segment keeps its work space in
// it, and remembers the model's ids of the clusters and runs of clusters it
// has seen); callers that share one hold a mutex around segment().
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "zelto/crf.hpp"

namespace zelto::text::segment {

struct SegmentError {
  enum class Kind { Io };
  Kind kind = Kind::Io;
  std::string message;  // the CRF reader's or tagger's message

  std::string text() const { return message; }
  vnk::Error as_error() const { return vnk::Error(text()); }
};

class AttributeIds;

class Segmenter {
 public:
  Segmenter(Segmenter&&) noexcept;
  Segmenter& operator=(Segmenter&&) noexcept;
  ~Segmenter();

  // Takes the bytes of a CRFsuite model; fails with the reader's message.
  static vnk::Expected<Segmenter, SegmentError> create(std::vector<std::uint8_t> model_bytes);

  // The words of text, in order; their concatenation is text. An empty text
  // gives no words.
  vnk::Expected<std::vector<std::string>, SegmentError> segment(std::string_view text);

 private:
  explicit Segmenter(std::shared_ptr<const crf::Model> model);

  crf::Tagger tagger_;
  std::optional<std::uint32_t> begins_word_;  // the id of label "1"
  std::unique_ptr<AttributeIds> attributes_;  // remembered between texts
};

// U+1780 to U+17FF, the punctuation of word boundaries (among them comma,
// full stop, question mark and space) and the lunar-date symbols.
bool is_khmer_char(char32_t c);

// "C" consonant, "W" vowel sign, "S" COENG, "D" diacritic, "NS" anything else.
std::string_view get_type(char32_t c);

// A one-character cluster's type, else "K" and its number of characters.
std::string kcc_type(std::string_view cluster);

// The clusters of a text, as views into it. Bytes that are not UTF-8 count
// as characters of their own outside Khmer.
std::vector<std::string_view> clusters(std::string_view text);

// The attributes of cluster i, in the order the model was trained on.
std::vector<crf::Attribute> features(std::span<const std::string_view> clusters, std::size_t i);

}  // namespace zelto::text::segment
