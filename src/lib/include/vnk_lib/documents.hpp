#pragma once
// Documents the system asks the application to open: command-line arguments
// and file URLs become absolute local paths (one conversion for the first
// instance and for a later launch that hands them over), and the ".vnk" ones
// wait in Engine::opened until the page takes them with opened_files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vnk_lib/engine.hpp"

namespace vnk_lib {

// Queues the ".vnk" paths, then tells the page and raises the window; does
// nothing at all when none is left.
void queue_open(Engine& engine, Host& host, const std::vector<std::string>& paths);
// Takes the whole queue.
std::vector<std::string> opened_files(Engine& engine);

// A file URL's local path: scheme "file", empty or "localhost" host, every
// path segment percent-decoded; none for other URLs.
std::optional<std::string> url_to_path(std::string_view url);

// A document as given on a command line, as an absolute path: a URL through
// url_to_path, a relative path against `cwd` (absolute); then "." and ".."
// resolved without looking at the disk, repeated and trailing "/" dropped.
// None for URLs that name no local file and for paths holding a NUL byte.
std::optional<std::string> document_path(std::string_view arg, std::string_view cwd);

}  // namespace vnk_lib
