#pragma once
// The application context the shell is built from: package information, the
// window list, icons, security settings, the per-window permission table and
// the embedded page files. Everything here is compiled in (see config/).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnk_shell {

struct PackageInfo {
  std::string product_name;
  std::string version;
  std::string description;
  std::string package_name;
  std::string identifier;  // reverse-domain; also the GApplication id
  std::vector<std::string> authors;
};

struct WindowConfig {
  std::string label;
  std::string content;  // the asset path the window shows
  std::string title;
  int width = 800, height = 600;
  int min_width = 0, min_height = 0;
  bool resizable = true;
  bool drag_drop_handler = false;  // native drops off: the page receives file drops
  bool devtools = false;
};

// One embedded page file: its path and its Brotli-compressed bytes.
struct Asset {
  std::string_view path;
  std::span<const std::uint8_t> brotli;
  std::size_t size = 0;  // decompressed
};

// Sorted by path; lookups are binary searches.
struct AssetTable {
  std::span<const Asset> assets;
  const Asset* find(std::string_view path) const;
};

struct Permissions {
  std::string window;  // the label the grants are bound to
  std::vector<std::string> granted;  // shell command names
  std::vector<std::string> url_scope;  // patterns opener.open_url accepts
  bool allows(std::string_view window_label, std::string_view command) const;
  bool url_allowed(std::string_view url) const;
};

struct Context {
  PackageInfo package;
  std::vector<WindowConfig> windows;
  std::vector<std::string> bundle_icons;
  std::span<const std::uint8_t> window_icon_rgba;  // 32x32, 8-bit RGBA, rows top to bottom
  int window_icon_size = 32;
  std::optional<std::string> content_security_policy;
  bool file_asset_protocol = false;
  bool isolation = false;
  Permissions permissions;
  AssetTable assets;
};

// Matches a URL against a scope pattern: "*" stands for any run of
// characters within the host (no "/") in the host part, and for anything
// after the path's start.
bool url_matches(std::string_view pattern, std::string_view url);

}  // namespace vnk_shell
