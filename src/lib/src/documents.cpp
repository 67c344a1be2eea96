/*
 * Turns arguments and file URLs into absolute document paths, and keeps the queue of project files
 * waiting to be opened. document_path sends anything with a URL scheme through url_to_path, joins
 * other relative text to the working directory, and normalises both in canonical. queue_open
 * appends accepted paths to engine.opened before it signals the window, and opened_files later
 * empties that queue under the same lock.
 */
#include "vnk_lib/documents.hpp"

#include "vnk_lib/files.hpp"

namespace vnk_lib {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "scheme:" at the start, as URLs have it: a letter, then letters, digits,
// "+", "-" or ".".
std::optional<std::string> url_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(text[0])) return std::nullopt;
  std::string scheme;
  for (char c : text.substr(0, colon)) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
    scheme += ascii_lower(c);
  }
  return scheme;
}

// An absolute path with "." and ".." resolved and repeated or trailing "/"
// dropped, without looking at the disk. Two leading slashes stay, as POSIX
// lets them mean something of their own.
std::string canonical(std::string_view path) {
  // The index of the first other character equals the number of leading slashes: "//a" gives 2 and
  // keeps both, "///a" gives 3 and is reduced to one.
  const std::size_t slashes = path.find_first_not_of('/');
  const std::string root = (slashes == 2) ? "//" : "/";
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      // At the root ".." has nothing to remove, so "/../a" becomes "/a", while "/a/./b/../c/"
      // becomes "/a/c".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out = root;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out;
}

}  // namespace

void queue_open(Engine& engine, Host& host, const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const auto& p : paths) {
    if (vnk_path(p)) kept.push_back(p);
  }
  // With no project path left, neither the event nor the window is touched.
  if (kept.empty()) return;
  {
    // The lock ends with this block, so a listener that calls opened_files during the emit does
    // not wait on it.
    auto opened = engine.opened.lock();
    opened->insert(opened->end(), kept.begin(), kept.end());
  }
  try {
    // The event carries no paths; they are already queued, so a failed emit does not lose them.
    host.emit("vnk-opened", "null");
    host.raise_main_window();
  } catch (...) {
    // Emission and window failures are ignored.
  }
}

std::vector<std::string> opened_files(Engine& engine) {
  auto opened = engine.opened.lock();
  std::vector<std::string> out;
  // Swapping under the lock hands each queued path out once.
  out.swap(*opened);
  return out;
}

std::optional<std::string> url_to_path(std::string_view url) {
  if (url_scheme(url) != "file") return std::nullopt;
  std::string_view rest = url.substr(url.find(':') + 1);
  // Only hierarchical URLs ("file://authority/path" or "file:/path").
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A bracketed IPv6 host has colons of its own and is left whole; the check below refuses it
    // anyway.
    if (const std::size_t port = authority.rfind(':'); port != std::string_view::npos && authority.find(']') == std::string_view::npos)
      authority = authority.substr(0, port);
    std::string host(authority);
    for (auto& c : host) c = ascii_lower(c);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  } else if (rest.empty() || rest.front() != '/') {
    return std::nullopt;
  }
  // The query and fragment go before decoding, so an escaped "%3F" remains part of the file name.
  const std::size_t end = rest.find_first_of("?#");
  std::string_view path = rest.substr(0, end);
  std::string bytes;
  // Each segment after a "/", with its %XX escapes decoded.
  std::size_t i = path.empty() ? 0 : 1;
  // Runs at least once, so an empty path gives "/"; "/a%20b/c" gives "/a b/c".
  do {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    bytes += '/';
    bytes += percent_decode(path.substr(i, j - i));
    i = j + 1;
  } while (i <= path.size());
  return lossy_utf8(bytes);
}

std::optional<std::string> document_path(std::string_view arg, std::string_view cwd) {
  std::string path;
  // Text such as "a:b.vnk" counts as a URL and is refused, while "./a:b.vnk" is a path, since "/"
  // cannot occur in a scheme.
  if (url_scheme(arg)) {
    auto local = url_to_path(arg);
    if (!local) return std::nullopt;
    path = std::move(*local);
  } else {
    path = lossy_utf8(arg);
    if (path.empty() || path.front() != '/') path = lossy_utf8(cwd) + "/" + path;
  }
  // A decoded "%00" can put a NUL here, and C file calls would end the path at it.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return canonical(path);
}

}  // namespace vnk_lib
