#pragma once
// The five models the native half needs, compiled into the executable as
// read-only blobs (raw DEFLATE, then a ChaCha20 keystream). open() turns one
// back into its plain bytes; nothing is cached, every call deciphers and
// inflates afresh.
//
// A damaged blob stops the calling job: vnk::Panic with
// "embedded model is corrupt: <inflater's message>".
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vnk_models {

using Bytes = std::vector<std::uint8_t>;
using Nonce = std::array<std::uint8_t, 12>;

struct EmbeddedModel {
  // Yields the enciphered blob; the span lives as long as the program.
  std::span<const std::uint8_t> (*accessor)();
  Nonce nonce;
  // Short name, as the command-line tool and messages call it.
  const char* name;
};

extern const EmbeddedModel ACOUSTIC;   // ONNX: the CTC acoustic network
extern const EmbeddedModel SEPARATOR;  // ONNX: the separation network
extern const EmbeddedModel G2P;        // OpenFst binary: grapheme-to-phoneme transducer
extern const EmbeddedModel CRF;        // CRFsuite: word segmentation
extern const EmbeddedModel LEXICON;    // UTF-8 text: word TAB pronunciation

// The five models, in the order above.
std::span<const EmbeddedModel* const> all();

// The plain bytes of one model.
Bytes open(const EmbeddedModel& model);

Bytes acoustic();
Bytes separator();
Bytes g2p();
Bytes crf();
// The lexicon as text; bytes that are not UTF-8 stop the job with
// "lexicon is UTF-8".
std::string lexicon();

}  // namespace vnk_models
