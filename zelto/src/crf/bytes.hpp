#pragma once
// Little-endian fields of a CRFsuite file, and lookup3's hash.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace zelto::crf::bytes {

inline std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline double f64(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int k = 7; k >= 0; --k) bits = bits << 8 | p[k];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

inline void set_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

inline void put_f64(std::vector<std::uint8_t>& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof v);
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

// hashlittle over `length` bytes whose first key.size() are key's and the rest
// zeros: hashing a name with length = size + 1 hashes it with its NUL.
std::uint32_t hash_padded(std::string_view key, std::size_t length, std::uint32_t initval);

}  // namespace zelto::crf::bytes
