/*
 * Changes a byte string by stacking small random edits on a copy of it. Each edit works in place,
 * takes its choices from the one Random passed by reference, and must cope with whatever length
 * the edit before it left, even zero. Runs repeat only while the number and order of draws stay
 * the same, so an added or reordered draw changes the mutations after it.
 */
#include "mutate.hpp"

#include <algorithm>
#include <array>

namespace vnk_fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values at the edges of signed and unsigned integers of every width.
constexpr std::array<std::uint64_t, 16> kBoundaries = {
    0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000000,
    0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE};

void flip_bit(Bytes& b, Random& r) {
  // Since C++17 the right side of an assignment is evaluated first, so the bit is drawn before the
  // position.
  if (!b.empty()) b[r.below(b.size())] ^= static_cast<std::uint8_t>(1u << r.below(8));
}

void set_byte(Bytes& b, Random& r) {
  if (!b.empty()) b[r.below(b.size())] = static_cast<std::uint8_t>(r.next());
}

void insert_bytes(Bytes& b, Random& r) {
  const std::size_t at = r.below(b.size() + 1);
  const std::size_t n = 1 + r.below(16);
  const bool same = r.below(2) == 0;
  const auto fill = static_cast<std::uint8_t>(r.next());
  Bytes run(n);
  for (auto& x : run) x = same ? fill : static_cast<std::uint8_t>(r.next());
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
}

void erase_bytes(Bytes& b, Random& r) {
  if (b.empty()) return;
  const std::size_t at = r.below(b.size());
  // at is below the size, so at least one byte goes; with 10 bytes and at 7, at most 3 do.
  const std::size_t n = std::min(b.size() - at, 1 + r.below(32));
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

void truncate(Bytes& b, Random& r) { b.resize(r.below(b.size() + 1)); }

// A block of the input copied over another place in it.
void copy_block(Bytes& b, Random& r) {
  if (b.size() < 2) return;
  const std::size_t from = r.below(b.size());
  const std::size_t to = r.below(b.size());
  const std::size_t n = std::min({b.size() - from, b.size() - to, 1 + r.below(64)});
  // The two ranges may overlap, so the source is a temporary copy, which lives until copy_n
  // returns.
  std::copy_n(Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.end()).begin(), n,
              b.begin() + static_cast<std::ptrdiff_t>(to));
}

// The head of this input, then the tail of another.
void splice(Bytes& b, const std::vector<Bytes>& pool, Random& r) {
  if (pool.empty()) return;
  const Bytes& other = pool[r.below(pool.size())];
  b.resize(r.below(b.size() + 1));
  const std::size_t from = r.below(other.size() + 1);
  b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
}

// A boundary value, or a small step from the integer already there, written
// little- or big-endian in 1, 2, 4 or 8 bytes.
void boundary_integer(Bytes& b, Random& r) {
  const std::size_t width = std::size_t{1} << r.below(4);
  if (b.size() < width) return;
  const std::size_t at = r.below(b.size() - width + 1);
  const bool big = r.below(2) == 0;
  // k counts bytes from the least significant: with width 4 and at 10, k 0 is byte 13 big-endian
  // and byte 10 little-endian.
  auto byte_at = [&](std::size_t k) { return at + (big ? width - 1 - k : k); };
  std::uint64_t value = 0;
  if (r.below(3) == 0) {
    for (std::size_t k = 0; k < width; ++k) value |= std::uint64_t{b[byte_at(k)]} << (8 * k);
    // The step is -16 to 16 and wraps modulo 2^64; only the low width bytes are written back, so a
    // one-byte 5 less 16 becomes 0xF5.
    value += static_cast<std::uint64_t>(static_cast<std::int64_t>(r.below(33)) - 16);
  } else {
    value = kBoundaries[r.below(kBoundaries.size())];
    if (r.below(4) == 0) value = ~value + 1;  // its negative
  }
  for (std::size_t k = 0; k < width; ++k) b[byte_at(k)] = static_cast<std::uint8_t>(value >> (8 * k));
}

}  // namespace

std::uint64_t Random::next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Bytes mutate(const Bytes& input, const std::vector<Bytes>& pool, Random& random, std::size_t max_size) {
  Bytes out = input;
  const std::size_t steps = 1 + random.below(4);
  for (std::size_t i = 0; i < steps; ++i) {
    // Both 7 and 8 fall to default, so boundary integers get two chances in nine.
    switch (random.below(9)) {
      case 0: flip_bit(out, random); break;
      case 1: set_byte(out, random); break;
      case 2: insert_bytes(out, random); break;
      case 3: erase_bytes(out, random); break;
      case 4: truncate(out, random); break;
      case 5: copy_block(out, random); break;
      case 6: splice(out, pool, random); break;
      default: boundary_integer(out, random); break;
    }
  }
  // Inserts and splices ignore the limit while edits stack, so the length is cut once at the end.
  if (out.size() > max_size) out.resize(max_size);
  return out;
}

}  // namespace vnk_fuzz
