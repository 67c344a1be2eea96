#pragma once
// The two transformations behind an embedded model: raw DEFLATE and the
// ChaCha20 stream cipher of RFC 8439 (block counter from 0), plus the key that
// every blob shares. The store undoes them; the packing tool applies them.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "vnk/expected.hpp"
#include "vnk_models/models.hpp"

namespace vnk_models {

using Key = std::array<std::uint8_t, 32>;

// The shared 256-bit key, assembled from its parts at run time.
Key model_key();

// Largest length the cipher accepts: 2^32 blocks of 64 bytes.
inline constexpr std::uint64_t kMaxCipherBytes = (std::uint64_t{1} << 32) * 64;

// XORs the keystream over data in place, starting with keystream block
// first_block (data must then begin at byte 64 * first_block of the message).
// Throws vnk::Panic, before touching anything, when the message would need
// more than 2^32 blocks.
void chacha20_xor(std::span<std::uint8_t> data, const Key& key, const Nonce& nonce,
                  std::uint32_t first_block = 0);

// Fills the buffer with the next bytes of a stream; returns how many, 0 at its end.
using Source = std::function<std::size_t(std::span<std::uint8_t>)>;

// Inflates a raw DEFLATE stream; bytes after its final block are ignored.
// Fails with "corrupt deflate stream" or "incomplete deflate stream".
// size_hint: the expected plain size, to size the output once.
vnk::Expected<Bytes, std::string> inflate_raw(const Source& next, std::size_t size_hint);
vnk::Expected<Bytes, std::string> inflate_raw(std::span<const std::uint8_t> stream);

// Compresses into a raw DEFLATE stream at the highest level.
Bytes deflate_raw(std::span<const std::uint8_t> plain);

}  // namespace vnk_models
