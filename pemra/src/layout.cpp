#include "layout.hpp"

#include <cstring>

namespace pemra::decode {
namespace {

constexpr std::int32_t kFstMagic = 2125659606;
constexpr std::int32_t kSymbolTableMagic = 2125658996;
constexpr std::int32_t kHasInputSymbols = 0x1;
constexpr std::int32_t kHasOutputSymbols = 0x2;
// The smallest state: its final weight and its arc count; the smallest arc:
// two labels, a weight and a target. The smallest symbol: an empty text and a key.
constexpr std::size_t kStateBytes = 4 + 8;
constexpr std::size_t kArcBytes = 4 + 4 + 4 + 4;
constexpr std::size_t kSymbolBytes = 4 + 8;

class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  template <typename T>
  bool read(T& value) {
    if (left_ < sizeof(T)) return false;
    std::memcpy(&value, data_, sizeof(T));
    skip(sizeof(T));
    return true;
  }
  // An OpenFst string: a 32-bit length, then that many bytes.
  bool text() {
    std::int32_t n = 0;
    return read(n) && n >= 0 && static_cast<std::size_t>(n) <= left_ && skip(static_cast<std::size_t>(n));
  }
  // Whether `count` items of at least `each` bytes can follow.
  bool holds(std::int64_t count, std::size_t each) const {
    return count >= 0 && static_cast<std::uint64_t>(count) <= left_ / each;
  }
  bool skip(std::size_t n) {
    if (n > left_) return false;
    data_ += n;
    left_ -= n;
    return true;
  }
  std::size_t left() const { return left_; }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
};

std::optional<std::string> symbols_damage(Cursor& in, const char* which) {
  std::int32_t magic = 0;
  std::int64_t available = 0, count = 0;
  if (!in.read(magic) || magic != kSymbolTableMagic) return std::string("the ") + which + " symbol table is damaged";
  if (!in.text() || !in.read(available) || !in.read(count)) {
    return std::string("the ") + which + " symbol table's header is cut short";
  }
  if (!in.holds(count, kSymbolBytes)) {
    return std::string("the ") + which + " symbol table announces more symbols than the file holds";
  }
  for (std::int64_t i = 0; i < count; ++i) {
    std::int64_t key = 0;
    if (!in.text() || !in.read(key)) return std::string("the ") + which + " symbol table is cut short";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> layout_damage(const std::uint8_t* data, std::size_t size) {
  Cursor in(data, size);
  std::int32_t magic = 0, version = 0, flags = 0;
  std::uint64_t properties = 0;
  std::int64_t start = 0, states = 0, arcs = 0;
  if (!in.read(magic) || magic != kFstMagic) return std::nullopt;  // not ours to judge: the library says what it is
  if (!in.text() || !in.text() || !in.read(version) || !in.read(flags) || !in.read(properties) ||
      !in.read(start) || !in.read(states) || !in.read(arcs)) {
    return "the transducer's header is cut short";
  }
  if (flags & kHasInputSymbols) {
    if (auto why = symbols_damage(in, "input")) return why;
  }
  if (flags & kHasOutputSymbols) {
    if (auto why = symbols_damage(in, "output")) return why;
  }
  // A state count of -1 means "read to the end", which the library bounds itself.
  if (states != -1 && !in.holds(states, kStateBytes)) return "the transducer announces more states than the file holds";
  const std::int64_t known = states == -1 ? INT64_MAX : states;
  for (std::int64_t s = 0; s < known && in.left() > 0; ++s) {
    float weight = 0;
    std::int64_t count = 0;
    if (!in.read(weight) || !in.read(count)) return "the transducer's states are cut short";
    if (!in.holds(count, kArcBytes)) return "a state announces more arcs than the file holds";
    in.skip(static_cast<std::size_t>(count) * kArcBytes);
  }
  return std::nullopt;
}

}  // namespace pemra::decode
