#include <string>
#include <utility>

#include "vnk/error.hpp"
#include "vnk/utf8.hpp"
#include "vnk_models/codec.hpp"
#include "vnk_models/models.hpp"
#include "vnk_models/text.hpp"

namespace vnk_models {

Bytes open(const EmbeddedModel& model) {
  const std::span<const std::uint8_t> blob = model.accessor();
  Bytes stream(blob.begin(), blob.end());
  chacha20_xor(stream, model_key(), model.nonce);
  auto plain = inflate_raw(stream);
  if (!plain) throw vnk::Panic("embedded model is corrupt: " + plain.error());
  return std::move(plain).value();
}

std::string lexicon_text(Bytes plain) {
  std::string text(plain.begin(), plain.end());
  if (!vnk::utf8::valid(text)) throw vnk::Panic("lexicon is UTF-8");
  return text;
}

}  // namespace vnk_models
