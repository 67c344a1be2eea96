// The five embedded models: their nonces and the accessors of their blobs.
#include "nonces.hpp"
#include "vnk_models/models.hpp"
#include "vnk_models/text.hpp"

// Defined by the build (generated blobs.cpp): each returns its enciphered blob,
// or stops the job when the build had no such model.
namespace vnk_models::blobs {
std::span<const std::uint8_t> acoustic();
std::span<const std::uint8_t> separator();
std::span<const std::uint8_t> g2p();
std::span<const std::uint8_t> crf();
std::span<const std::uint8_t> lexicon();
}  // namespace vnk_models::blobs

namespace vnk_models {

using detail::nonce_for;

const EmbeddedModel ACOUSTIC{blobs::acoustic, *nonce_for("acoustic"), "acoustic"};
const EmbeddedModel SEPARATOR{blobs::separator, *nonce_for("separator"), "separator"};
const EmbeddedModel G2P{blobs::g2p, *nonce_for("g2p"), "g2p"};
const EmbeddedModel CRF{blobs::crf, *nonce_for("crf"), "crf"};
const EmbeddedModel LEXICON{blobs::lexicon, *nonce_for("lexicon"), "lexicon"};

std::span<const EmbeddedModel* const> all() {
  static const EmbeddedModel* const models[] = {&ACOUSTIC, &SEPARATOR, &G2P, &CRF, &LEXICON};
  return models;
}

Bytes acoustic() { return open(ACOUSTIC); }
Bytes separator() { return open(SEPARATOR); }
Bytes g2p() { return open(G2P); }
Bytes crf() { return open(CRF); }
std::string lexicon() { return lexicon_text(open(LEXICON)); }

}  // namespace vnk_models
