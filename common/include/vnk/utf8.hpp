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

// Lossless decoding of any bytes: well-formed sequences become their code
// points, and every byte of a malformed one becomes kRawByte + the byte, a
// value above U+10FFFF that no text holds. append_lossless() writes such a
// value back as its byte, so a decode/encode round trip keeps the input
// exactly, valid or not.
inline constexpr char32_t kRawByte = 0x110000;
std::u32string decode_lossless(std::string_view text);
void append_lossless(std::string& out, char32_t cp);
// Length in bytes of the sequence at the start of text (at least 1 when text
// is not empty): the well-formed sequence, or 1 for a malformed byte.
std::size_t sequence_at(std::string_view text, char32_t* cp) noexcept;

}  // namespace vnk::utf8
