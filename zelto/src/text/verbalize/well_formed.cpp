#include "well_formed.hpp"

#include "vnk/utf8.hpp"

namespace zelto::text::verbalize::detail {
namespace {

// Bytes of a well-formed sequence at the start of rest, or, when it is
// malformed, minus the length of its longest well-formed prefix (at least 1).
long sequence(std::string_view rest) {
  const auto* p = reinterpret_cast<const unsigned char*>(rest.data());
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  long len = 0;
  if (lead >= 0xC2 && lead <= 0xDF) len = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
  else return -1;
  // The second byte's range rules out overlong forms, surrogates and code
  // points above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
  for (long k = 1; k < len; ++k) {
    if (static_cast<std::size_t>(k) >= rest.size()) return -k;
    const unsigned char b = p[k];
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b & 0xC0) == 0x80;
    if (!ok) return -k;
  }
  return len;
}

}  // namespace

std::string_view well_formed(std::string_view text, std::string& storage) {
  if (vnk::utf8::valid(text)) return text;
  storage.clear();
  storage.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const long n = sequence(text.substr(i));
    if (n > 0) {
      storage.append(text.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      storage += "\xEF\xBF\xBD";
      i += static_cast<std::size_t>(-n);
    }
  }
  return storage;
}

}  // namespace zelto::text::verbalize::detail
