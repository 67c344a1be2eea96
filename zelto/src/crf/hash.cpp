// lookup3's hashlittle (Bob Jenkins, 2006), the hash of CRFsuite's string
// databases, computed from bytes so that it is the same on every host.
#include "crf/bytes.hpp"
#include "zelto/crf.hpp"

namespace zelto::crf {
namespace bytes {
namespace {

constexpr std::uint32_t rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= c; a ^= rot(c, 4);  c += b;
  b -= a; b ^= rot(a, 6);  a += c;
  c -= b; c ^= rot(b, 8);  b += a;
  a -= c; a ^= rot(c, 16); c += b;
  b -= a; b ^= rot(a, 19); a += c;
  c -= b; c ^= rot(b, 4);  b += a;
}

void final_mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  c ^= b; c -= rot(b, 14);
  a ^= c; a -= rot(c, 11);
  b ^= a; b -= rot(a, 25);
  c ^= b; c -= rot(b, 16);
  a ^= c; a -= rot(c, 4);
  b ^= a; b -= rot(a, 14);
  c ^= b; c -= rot(b, 24);
}

// The little-endian word at byte i of the key padded with zeros.
std::uint32_t word(std::string_view key, std::size_t i) {
  if (i + 4 <= key.size()) return u32(reinterpret_cast<const std::uint8_t*>(key.data()) + i);
  std::uint32_t w = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    if (i + k < key.size()) w |= std::uint32_t{static_cast<std::uint8_t>(key[i + k])} << (8 * k);
  }
  return w;
}

}  // namespace

std::uint32_t hash_padded(std::string_view key, std::size_t length, std::uint32_t initval) {
  std::uint32_t a = 0xdeadbeef + static_cast<std::uint32_t>(length) + initval;
  std::uint32_t b = a, c = a;
  std::size_t i = 0;
  while (length - i > 12) {
    a += word(key, i);
    b += word(key, i + 4);
    c += word(key, i + 8);
    mix(a, b, c);
    i += 12;
  }
  if (length == 0) return c;
  // The last 1 to 12 bytes, padded with zeros.
  a += word(key, i);
  b += word(key, i + 4);
  c += word(key, i + 8);
  final_mix(a, b, c);
  return c;
}

}  // namespace bytes

std::uint32_t hashlittle(std::span<const std::uint8_t> data, std::uint32_t initval) {
  const std::string_view key(reinterpret_cast<const char*>(data.data()), data.size());
  return bytes::hash_padded(key, key.size(), initval);
}

}  // namespace zelto::crf
