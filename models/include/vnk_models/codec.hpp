#pragma once
// The two transformations behind an embedded model: raw DEFLATE and the
// ChaCha20 stream cipher of RFC 8439 (block counter from 0), plus the key that
// every blob shares. The store undoes them; the packing tool applies them.
#include <array>
#include <cstdint>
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

// XORs the keystream (blocks 0, 1, ...) over data in place. Throws vnk::Panic,
// before touching anything, when data needs more than 2^32 blocks.
void chacha20_xor(std::span<std::uint8_t> data, const Key& key, const Nonce& nonce);

// Inflates a raw DEFLATE stream; bytes after its final block are ignored.
// Fails with "corrupt deflate stream" or "incomplete deflate stream".
vnk::Expected<Bytes, std::string> inflate_raw(std::span<const std::uint8_t> stream);

// Compresses into a raw DEFLATE stream at the highest level.
Bytes deflate_raw(std::span<const std::uint8_t> plain);

}  // namespace vnk_models
