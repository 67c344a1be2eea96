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

struct G2pError {
  enum class Kind { Model };
  Kind kind = Kind::Model;
  std::string message;  // the decoder's own message

  std::string text() const { return "g2p model: " + message; }
  vnk::Error as_error() const { return vnk::Error(text()); }
};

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
  // content. Pieces joined by U+2581 are pronounced one by one and joined by ".".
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
