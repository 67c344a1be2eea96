#pragma once
// UTF-8 validation, decoding and encoding by code point.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnk::utf8 {

// True when text is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence.
bool valid(std::string_view text) noexcept;

// Code points of well-formed UTF-8 text (call valid() first for outside input).
std::u32string decode(std::string_view text);

// Appends the UTF-8 form of one code point.
void append(std::string& out, char32_t cp);

std::string encode(std::u32string_view text);

}  // namespace vnk::utf8
