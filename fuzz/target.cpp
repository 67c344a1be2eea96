/*
 * Input turns raw bytes into choices and Writer lays choices out as such bytes, so their encodings
 * must change together: u32 is low byte first in both, and the one-byte length from Writer::text
 * is what Input::text reads while max is below 256. Reads advance at_, so their order decides what
 * each byte means.
 */
#include "target.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vnk_fuzz {

void check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::uint8_t Input::byte() { return at_ < size_ ? data_[at_++] : 0; }

std::uint32_t Input::u32() {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= std::uint32_t{byte()} << (8 * k);
  return v;
}

// Up to 256 choices cost one byte and more cost four, so n also sets where the next read starts;
// byte 20 with n 8 gives 4.
std::size_t Input::below(std::size_t n) { return (n <= 256 ? byte() : u32()) % n; }

std::string Input::text(std::size_t max) {
  const std::size_t wanted = below(max + 1);  // read first: it moves at_
  const std::size_t n = std::min(wanted, size_ - std::min(at_, size_));
  std::string out(reinterpret_cast<const char*>(data_) + at_, n);
  at_ += n;
  return out;
}

std::string Input::rest() {
  if (at_ >= size_) return {};
  std::string out(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
  at_ = size_;
  return out;
}

Writer& Writer::byte(std::uint8_t b) {
  out_.push_back(b);
  return *this;
}

Writer& Writer::u32(std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out_.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  return *this;
}

Writer& Writer::text(std::string_view s) {
  out_.push_back(static_cast<std::uint8_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
  return *this;
}

}  // namespace vnk_fuzz
