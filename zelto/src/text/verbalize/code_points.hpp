#pragma once
// Walking well-formed UTF-8 by code point.
#include <string_view>

namespace zelto::text::verbalize::detail {

// Calls fn(code_point, bytes) for each character of well-formed UTF-8 text.
template <class Fn>
void each_code_point(std::string_view text, Fn&& fn) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = p[i];
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (len > text.size() - i) len = text.size() - i;
    char32_t cp = len == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> len));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    fn(cp, text.substr(i, len));
    i += len;
  }
}

}  // namespace zelto::text::verbalize::detail
