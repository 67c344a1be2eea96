/*
 * Converts between UTF-8 bytes and code points. The byte ranges in well_formed_length() decide
 * what is well formed; valid() and sequence_at() both step through text by it, and
 * decode_lossless() repeats sequence_at() until nothing is left. decode() does not look at
 * continuation bytes, so its input has to pass valid() first. The other way, encode() and the
 * non-raw half of append_lossless() end in append().
 */
#include "vnk/utf8.hpp"

namespace vnk::utf8 {
namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequence_length(unsigned char lead) noexcept {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms of ASCII, and F5 upwards would exceed U+10FFFF, so
  // none of them leads.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool continuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence at p[0..n) (n > 0), or 0 when it is
// malformed. The second byte's range rules out overlong forms, surrogates and
// code points above U+10FFFF.
std::size_t well_formed_length(const unsigned char* p, std::size_t n) noexcept {
  const unsigned char lead = p[0];
  if (lead < 0x80) return 1;
  const int len = sequence_length(lead);
  // Checked before p[1] is read, so the reads below stay inside the n bytes.
  if (len == 0 || n < static_cast<std::size_t>(len)) return 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // Below these limits E0 and F0 would encode values that fit a shorter form. Above them ED A0 80
  // would be U+D800 and F4 90 80 80 would be U+110000.
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
  if (p[1] < lo || p[1] > hi) return 0;
  for (int k = 2; k < len; ++k) {
    if (!continuation(p[k])) return 0;
  }
  return static_cast<std::size_t>(len);
}

}  // namespace

bool valid(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t len = well_formed_length(p + i, n - i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::size_t sequence_at(std::string_view text, char32_t* cp) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t len = text.empty() ? 0 : well_formed_length(p, text.size());
  // Only one byte is consumed, whatever length the lead announced, so E1 9E at the end of text
  // gives two raw values, 0x1100E1 and 0x11009E.
  if (len == 0) {
    *cp = text.empty() ? 0 : kRawByte + p[0];
    return text.empty() ? 0 : 1;
  }
  // The mask keeps the lead's payload bits, 0x0F for three bytes. E1 9E 80 runs 0x1, 0x5E, 0x1780.
  char32_t value = len == 1 ? p[0] : p[0] & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) value = (value << 6) | (p[k] & 0x3F);
  *cp = value;
  return len;
}

std::u32string decode_lossless(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    // At least one byte is removed each time, so the loop ends.
    text.remove_prefix(sequence_at(text, &cp));
    out.push_back(cp);
  }
  return out;
}

void append_lossless(std::string& out, char32_t cp) {
  if (cp >= kRawByte) {
    out.push_back(static_cast<char>(cp - kRawByte));
  } else {
    append(out, cp);
  }
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    int len = sequence_length(lead);
    if (len == 0 || n - i < static_cast<std::size_t>(len)) {
      // A byte that cannot lead, or a sequence the end cuts short, becomes U+FFFD, and decoding
      // resumes at the next byte.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode(std::u32string_view text) {
  std::string out;
  // Three bytes each is enough below U+10000; many four-byte forms make the string grow.
  out.reserve(text.size() * 3);
  for (char32_t cp : text) append(out, cp);
  return out;
}

}  // namespace vnk::utf8
