/*
 * Finds assets by path, decides which commands and URLs a window may use, unpacks Brotli data and
 * picks a content type from a path. url_allowed accepts a URL when one pattern of the scope fits
 * it under url_matches, which splits both with split_url and compares them piece by piece. A
 * command or URL that nothing lists is refused. The helpers keep no state between calls.
 */
#include <brotli/decode.h>

#include <algorithm>

#include "vnk_shell/context.hpp"
#include "vnk_shell/shell.hpp"

namespace vnk_shell {

const Asset* AssetTable::find(std::string_view path) const {
  // A binary search, so assets must be sorted by path in the order of operator<, or entries that
  // exist are missed. It yields the first path not less than the one asked for, hence the equality
  // check after it.
  auto it = std::lower_bound(assets.begin(), assets.end(), path,
                             [](const Asset& a, std::string_view p) { return a.path < p; });
  if (it == assets.end() || it->path != path) return nullptr;
  return &*it;
}

bool Permissions::allows(std::string_view window_label, std::string_view command) const {
  return window_label == window && std::find(granted.begin(), granted.end(), command) != granted.end();
}

bool Permissions::url_allowed(std::string_view url) const {
  return std::any_of(url_scope.begin(), url_scope.end(), [&](const std::string& p) { return url_matches(p, url); });
}

namespace {

struct Parts {
  std::string_view scheme, authority, rest;
};

std::optional<Parts> split_url(std::string_view url) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  std::string_view after = url.substr(sep + 3);
  const std::size_t end = after.find_first_of("/?#");
  return Parts{url.substr(0, sep), after.substr(0, end), end == std::string_view::npos ? "" : after.substr(end)};
}

bool host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

// "https://host/*" and "https://*.host/*": the scheme and the host must
// match exactly (a "*." host matches any subdomain), no user or port.
bool url_matches(std::string_view pattern, std::string_view url) {
  const auto p = split_url(pattern);
  const auto u = split_url(url);
  if (!p || !u || p->scheme != u->scheme) return false;
  // A '@', a ':' or an uppercase letter in the URL's authority ends the match here, whatever the
  // pattern says.
  for (char c : u->authority) {
    if (!host_char(c)) return false;
  }
  if (p->authority.starts_with("*.")) {
    // The suffix keeps its dot: "*.a.example" gives ".a.example", which accepts "x.a.example" but
    // neither "a.example" nor "xa.example".
    const std::string_view suffix = p->authority.substr(1);
    if (!(u->authority.size() > suffix.size() && u->authority.ends_with(suffix))) return false;
  } else if (p->authority != u->authority) {
    return false;
  }
  if (p->rest == "/*") return true;
  return p->rest == (u->rest.empty() ? "/" : u->rest);
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> in, std::size_t size_hint) {
  // The hint is only a first size, not a limit. Without one, 100 bytes of input start with 1424
  // bytes of output.
  std::vector<std::uint8_t> out(size_hint > 0 ? size_hint : in.size() * 4 + 1024);
  BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (s == nullptr) return std::nullopt;
  std::size_t avail_in = in.size();
  const std::uint8_t* next_in = in.data();
  std::size_t total = 0;
  BrotliDecoderResult r;
  for (;;) {
    std::size_t avail_out = out.size() - total;
    std::uint8_t* next_out = out.data() + total;
    r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // Kept as an offset because the resize below may move the buffer; next_out is rebuilt from it
    // on each round.
    total = out.size() - avail_out;
    if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) break;
    out.resize(out.size() * 2);
  }
  BrotliDecoderDestroyInstance(s);
  // Input that stops early ends the loop asking for more input, and so counts as a failure like
  // corrupt data.
  if (r != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  out.resize(total);
  return out;
}

const char* content_type(std::string_view path) {
  static const std::pair<std::string_view, const char*> types[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
      {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".webp", "image/webp"}, {".ico", "image/x-icon"},
      {".woff", "font/woff"}, {".woff2", "font/woff2"}, {".ttf", "font/ttf"}, {".otf", "font/otf"},
      {".wasm", "application/wasm"}, {".txt", "text/plain; charset=utf-8"}, {".map", "application/json"}};
  for (const auto& [ext, type] : types) {
    if (path.ends_with(ext)) return type;
  }
  return "application/octet-stream";
}

}  // namespace vnk_shell
