/*
 * Turns request bodies and headers into checked text, JSON and samples, and builds the replies.
 * The UTF-8 helpers share one strict recogniser, utf8_sequence: is_utf8 refuses what it refuses,
 * and lossy_utf8 replaces it. decode_uri chains percent_decode into lossy_utf8, so its result is
 * well-formed whatever the escapes held. A JSON body gets a second parse when the first fails and
 * lone surrogate escapes are found in it. No state is kept between calls.
 */
#include "vnk_lib/ipc.hpp"

#include <bit>
#include <cstring>

namespace vnk_lib {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  // lo and hi bound the second byte, and some leads narrow them: E0 and F0 raise lo to exclude
  // overlong forms, ED lowers hi to 9F to exclude surrogates, and F4 lowers it to 8F to stay
  // within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) { n = 3; lo = 0xA0; }
  else if (c >= 0xE1 && c <= 0xEC) n = 3;
  else if (c == 0xED) { n = 3; hi = 0x9F; }
  else if (c >= 0xEE && c <= 0xEF) n = 3;
  else if (c == 0xF0) { n = 4; lo = 0x90; }
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else if (c == 0xF4) { n = 4; hi = 0x8F; }
  else return 0;
  if (i + 1 >= s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (i + k >= s.size() || b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

// The first match wins, ignoring ASCII case. The pointer refers into this request's headers, so it
// lasts no longer than they do.
const std::string* Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return &value;
  }
  return nullptr;
}

Reply Reply::json(const Json& value) { return Reply{Kind::Value, dump(value), {}}; }
Reply Reply::raw(Bytes bytes) { return Reply{Kind::Raw, {}, std::move(bytes)}; }
Reply Reply::reject(std::string text) { return Reply{Kind::Reject, std::move(text), {}}; }

std::string dump(const Json& value) {
  // Compact output with non-ASCII characters left as they are; the replace handler turns invalid
  // UTF-8 into U+FFFD where the default would throw.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> visible_header(const Request& request, std::string_view name) {
  const std::string* value = request.header(name);
  if (value == nullptr) return std::nullopt;
  for (unsigned char c : *value) {
    // Bytes from 0x80 up fail here too, so a value with a raw accented letter counts as absent and
    // has to arrive percent-encoded.
    if (c != 0x09 && (c < 0x20 || c > 0x7E)) return std::nullopt;
  }
  return *value;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t n = utf8_sequence(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    out += "\xEF\xBF\xBD";
    // One replacement per maximal invalid prefix: skip the lead byte and any
    // continuation bytes that could have belonged to it.
    std::size_t skip = 1;
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The bytes E1 9E 41 give one replacement and then "A": want is 3, 9E is skipped and 41 stops
    // the loop. ED A0 80 gives three, because A0 cannot follow ED.
    std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
    while (skip < want && i + skip < bytes.size()) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + skip]);
      if (d < 0x80 || d > 0xBF) break;
      // Stop at the first continuation byte that cannot follow this lead.
      if (skip == 1 && ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) ||
                        (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F) || c > 0xF4)) break;
      ++skip;
    }
    i += skip;
  }
  return out;
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_sequence(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // Byte max is readable because the text is longer than max. Cutting C3 A9 at 1 finds A9 there
  // and backs off to 0, giving an empty prefix.
  std::size_t end = max;
  // Back off continuation bytes: the cut lands before a sequence's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string percent_decode(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A percent sign without two hex digits after it is copied unchanged, and a plus stays a plus.
    // The result is raw bytes and may not be UTF-8.
    if (value[i] == '%' && i + 2 < value.size()) {
      const int h = hex(value[i + 1]);
      const int l = hex(value[i + 2]);
      if (h >= 0 && l >= 0) {
        bytes += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    bytes += value[i];
  }
  return bytes;
}

std::string decode_uri(std::string_view value) { return lossy_utf8(percent_decode(value)); }

namespace {

// The four hexadecimal digits at text[i], or -1.
long hex4(std::string_view text, std::size_t i) {
  if (i + 4 > text.size()) return -1;
  long v = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const int d = hex(text[k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

bool high_surrogate(long v) { return v >= 0xD800 && v <= 0xDBFF; }
bool low_surrogate(long v) { return v >= 0xDC00 && v <= 0xDFFF; }

// Where the "\u" escapes of lone surrogates start, inside the strings of a
// JSON text.
std::vector<std::size_t> lone_surrogate_escapes(std::string_view text) {
  std::vector<std::size_t> at;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      in_string = !in_string;
      ++i;
    } else if (!in_string || c != '\\') {
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == 'u' && hex4(text, i + 2) >= 0) {
      const long v = hex4(text, i + 2);
      // A high surrogate is paired when a low one follows directly; hex4 gives -1 on short or bad
      // digits, which is no surrogate. Otherwise i moves by 6, so the next escape can still start
      // a pair of its own.
      const bool paired = high_surrogate(v) && i + 7 < text.size() && text[i + 6] == '\\' &&
                          text[i + 7] == 'u' && low_surrogate(hex4(text, i + 8));
      if (paired) {
        i += 12;
        continue;
      }
      if (high_surrogate(v) || low_surrogate(v)) at.push_back(i);
      i += 6;
    } else {
      i += 2;  // any other escape, the quote and the backslash among them
    }
  }
  return at;
}

}  // namespace

// Malformed text does not throw: the result is then a discarded value, which the caller has to
// test for.
Json parse_json_body(std::string_view body) {
  Json value = Json::parse(body.begin(), body.end(), nullptr, false);
  if (!value.is_discarded()) return value;
  const std::vector<std::size_t> lone = lone_surrogate_escapes(body);
  if (lone.empty()) return value;
  std::string repaired(body);
  // Both escapes are six characters long, so the later offsets stay valid.
  for (std::size_t i : lone) repaired.replace(i, 6, "\\ufffd");
  return Json::parse(repaired, nullptr, false);
}

std::vector<float> read_samples(const Bytes& body) {
  // Integer division drops a trailing partial sample: 10 bytes give 2 floats and 3 bytes give
  // none.
  std::vector<float> samples(body.size() / 4);
  if constexpr (std::endian::native == std::endian::little) {
    if (!samples.empty()) std::memcpy(samples.data(), body.data(), samples.size() * 4);
    return samples;
  }
  for (std::size_t k = 0; k < samples.size(); ++k) {
    std::uint32_t bits = static_cast<std::uint32_t>(body[4 * k]) |
                         static_cast<std::uint32_t>(body[4 * k + 1]) << 8 |
                         static_cast<std::uint32_t>(body[4 * k + 2]) << 16 |
                         static_cast<std::uint32_t>(body[4 * k + 3]) << 24;
    samples[k] = std::bit_cast<float>(bits);
  }
  return samples;
}

}  // namespace vnk_lib
