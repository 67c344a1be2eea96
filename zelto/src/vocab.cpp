/*
 * Maps phones to vocabulary ids, one per decoded code point, using kUnknown for those without an
 * entry.
 */
#include "zelto/vocab.hpp"

#include <string>

#include "vnk/utf8.hpp"

namespace zelto::vocab {

std::vector<std::uint32_t> encode(std::string_view phones) {
  std::vector<std::uint32_t> ids;
  std::string one;
  for (char32_t cp : vnk::utf8::decode(phones)) {
    one.clear();
    vnk::utf8::append(one, cp);
    std::uint32_t id = kUnknown;
    // The first equal entry wins if VOCAB holds duplicates.
    for (std::uint32_t i = 0; i < VOCAB.size(); ++i) {
      if (VOCAB[i] == one) {
        id = i;
        break;
      }
    }
    ids.push_back(id);
  }
  return ids;
}

}  // namespace zelto::vocab
