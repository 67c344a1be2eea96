#pragma once
// Project files, downloads and opened documents. Project documents are opaque
// bytes: read whole, written through a temporary "<name>.vnk.part" that is
// renamed over the target, so the target is never half-written. Downloads
// never overwrite: "clip.mp4" becomes "clip (2).mp4" and so on, with
// exclusive creation. Opened documents wait in Engine::opened until the page
// takes them with opened_files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "vnk_lib/engine.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_lib {

inline constexpr const char* kNotVnk = "Vornaki projects end in .vnk";

// The last normal component of a path ("a/b/" gives "b"; "..", "." and ""
// have none).
std::optional<std::string> file_name(std::string_view path);
// The extension of a file name: after its last "."; none for a name without
// ".", with only a leading ".", or "..".
std::optional<std::string> extension(std::string_view name);

// The path itself when its file name ends in ".vnk" (any letter case), else
// the "Vornaki projects end in .vnk" error.
vnk::Expected<std::string, vnk::Error> vnk_path(std::string_view text);

// "{description} (os error {n})" for an errno value.
vnk::Error os_error(int errnum);

vnk::Expected<Bytes, vnk::Error> read_project(const std::string& path);
// Writes path with its extension replaced by "vnk.part", then renames it
// over path. Two writes that share a temporary file run one after the other.
vnk::Expected<void, vnk::Error> write_project(const std::string& path, const Bytes& bytes);
// The temporary file write_project goes through.
std::string part_path(const std::string& path);

// Saves under folder/name, or "stem (n)suffix" for the first n = 2, 3, ...
// that is free; returns the full path written. No folder: "unknown path".
vnk::Expected<std::string, vnk::Error> save_download(const std::optional<std::string>& folder,
                                                     const std::string& name, const Bytes& bytes);

// Queues the ".vnk" paths, then tells the page and raises the window; does
// nothing at all when none is left.
void queue_open(Engine& engine, Host& host, const std::vector<std::string>& paths);
// Takes the whole queue.
std::vector<std::string> opened_files(Engine& engine);

// A file URL's local path: empty or "localhost" host, every path segment
// percent-decoded; none for other hosts or URLs without a path.
std::optional<std::string> url_to_path(std::string_view url);

}  // namespace vnk_lib
