#include <cstdint>

#include "vnk_models/codec.hpp"

namespace vnk_models {
namespace {

// Masked key words, generated from the build setting VNK_MODEL_KEY.
const volatile std::uint32_t kParts[8] =
#include "key_parts.inc"
    ;

constexpr std::uint32_t kMask(std::uint32_t i) { return (i + 1) * 0x9E3779B9u; }

}  // namespace

Key model_key() {
  Key key{};
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t word = kParts[i] ^ kMask(i);
    for (std::uint32_t j = 0; j < 4; ++j) {
      key[i * 4 + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
  }
  return key;
}

}  // namespace vnk_models
