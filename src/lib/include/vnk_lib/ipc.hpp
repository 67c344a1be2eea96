#pragma once
// The shapes that cross between the page and the native half: a request (a
// command name, JSON arguments or a raw body, request headers) and exactly one
// reply (a JSON value, raw bytes, or a rejection text). Also the small codecs
// every command shares: header values, percent-decoding, alignment samples.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vnk_lib {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

struct Request {
  std::string command;
  // JSON arguments (an object), or a raw body.
  std::variant<Json, Bytes> body = Json::object();
  // Header names as sent; looked up without regard to letter case.
  std::vector<std::pair<std::string, std::string>> headers;

  bool is_raw() const { return std::holds_alternative<Bytes>(body); }
  const std::string* header(std::string_view name) const;
};

struct Reply {
  enum class Kind { Value, Raw, Reject };
  Kind kind = Kind::Value;
  std::string text;  // Value: compact JSON text; Reject: the rejection text
  Bytes bytes;       // Raw

  static Reply json(const Json& value);
  static Reply raw(Bytes bytes);
  static Reply reject(std::string text);
};

// Called exactly once per request, from any thread.
using Responder = std::function<void(Reply)>;

// Compact JSON text; invalid UTF-8 replaced, non-finite numbers as null.
std::string dump(const Json& value);

// A header value counts as present only when every byte is a tab or visible
// ASCII (0x20 to 0x7E).
std::optional<std::string> visible_header(const Request& request, std::string_view name);

// Every "%" followed by two hexadecimal digits becomes the byte they encode;
// all else is copied. No UTF-8 check.
std::string percent_decode(std::string_view value);

// %XX escapes decoded to bytes (anything else copied, "+" stays "+"), then
// read as UTF-8 with U+FFFD for every invalid sequence.
std::string decode_uri(std::string_view value);

// Bytes read as UTF-8, every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// The longest start of UTF-8 text that holds at most `max` bytes and does not
// cut a character.
std::string_view utf8_prefix(std::string_view text, std::size_t max);

// A JSON request body, or a discarded value (is_discarded()) when it is not
// JSON. A "\u" escape of a lone surrogate (half of a UTF-16 pair without its
// other half, which JSON.stringify writes for a broken string) reads as
// U+FFFD, the character the page's own UTF-8 encoder writes for one.
Json parse_json_body(std::string_view body);

// Consecutive little-endian f32 samples; 1 to 3 trailing bytes ignored.
std::vector<float> read_samples(const Bytes& body);

}  // namespace vnk_lib
