#include <algorithm>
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
  if (blob.size() > kMaxCipherBytes) throw vnk::Panic("embedded model is too large for its cipher");
  const Key key = model_key();
  // Decipher a piece at a time (a whole number of keystream blocks) and feed
  // it straight to the inflater: the enciphered blob is never copied whole.
  std::size_t pos = 0;
  auto next = [&](std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min(buffer.size(), blob.size() - pos);
    std::copy_n(blob.begin() + static_cast<std::ptrdiff_t>(pos), n, buffer.begin());
    chacha20_xor(buffer.first(n), key, model.nonce, static_cast<std::uint32_t>(pos / 64));
    pos += n;
    return n;
  };
  auto plain = inflate_raw(next, blob.size() + blob.size() / 8);
  if (!plain) throw vnk::Panic("embedded model is corrupt: " + plain.error());
  return std::move(plain).value();
}

std::string lexicon_text(Bytes plain) {
  std::string text(plain.begin(), plain.end());
  if (!vnk::utf8::valid(text)) throw vnk::Panic("lexicon is UTF-8");
  return text;
}

}  // namespace vnk_models
