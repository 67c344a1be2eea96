#pragma once
// The grapheme-to-phoneme front end: a spoken-form word to a phone string
// ("kɑː.maː"-like: phone symbols, syllables separated by "."), from the
// pronunciation lexicon first and from the transducer for words the lexicon
// lacks. A G2p is read-only once built; its transducer model is shared (the
// romanizer decodes with the same one).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pemra/decode.hpp"
#include "vnk/error.hpp"
#include "vnk/expected.hpp"

namespace zelto::text::g2p {

using SharedModel = std::shared_ptr<const pemra::decode::Model>;

// The most letters (kept characters) one word may have. The transducer's
// time and memory grow faster than the word's length, so a longer word is
// refused rather than decoded: no word of the lexicon has more than 32, and
// decoding 256 takes a few tens of milliseconds and a few megabytes.
inline constexpr std::size_t kLongestWord = 256;

struct G2pError {
  enum class Kind { Model, WordTooLong };
  Kind kind = Kind::Model;
  std::string message;  // Model: the decoder's own message; WordTooLong: the whole text

  std::string text() const { return kind == Kind::Model ? "g2p model: " + message : message; }
  vnk::Error as_error() const { return vnk::Error(text()); }
};

// The refusal of a word of more than kLongestWord letters: its beginning and
// its length.
G2pError word_too_long(std::string_view kept, std::size_t letters);

// The options every lexicon-absent word is decoded with: the single best path.
pemra::decode::DecodeOptions front_end_options();

class G2p {
 public:
  // The shared transducer model from the bytes of an OpenFst binary file
  // (each input character is one token).
  static vnk::Expected<SharedModel, G2pError> open_bytes(std::span<const std::uint8_t> bytes);

  // Reads the lexicon text (lines of WORD TAB PRONUNCIATION; lines without a
  // tab are skipped, a later line replaces an earlier one of the same word).
  static G2p with_model(std::string_view lexicon, SharedModel model);

  // The phone string of one word, or nothing when it has no pronounceable
  // content. Pieces joined by U+2581 are pronounced one by one and joined by
  // ".". A piece of more than kLongestWord letters fails with WordTooLong.
  vnk::Expected<std::optional<std::string>, G2pError> pronounce(std::string_view word) const;
  // The same, with nothing for a word too long to pronounce.
  std::optional<std::string> phones(std::string_view word) const;

  const SharedModel& model() const { return g2p_model_; }
  std::size_t lexicon_size() const { return lexicon_.size(); }

 private:
  G2p(std::unordered_map<std::string, std::string> lexicon, SharedModel model);
  std::optional<std::string> decode(const std::string& kept) const;

  std::unordered_map<std::string, std::string> lexicon_;
  SharedModel g2p_model_;
  pemra::decode::DecodeOptions config_;
};

// Runs of "." squeezed to one and "." trimmed from both ends; nothing when
// that leaves an empty text.
std::optional<std::string> collapse(std::string_view text);

// The phone text of a decoded path: the output symbols of its ids, joined
// without separator (ids the model's table lacks are skipped).
std::string spell(const pemra::decode::Model& model, std::span<const pemra::Label> ids);

}  // namespace zelto::text::g2p
