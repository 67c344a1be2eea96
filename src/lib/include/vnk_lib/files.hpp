#pragma once
// Project files and downloads. Project documents are opaque bytes: read whole
// (regular files only, at most kMaxProjectBytes), written into a fresh hidden
// temporary file beside the target (".<stem>.<random>.vnk.part", created
// exclusively, never through a link) that is then renamed over the target, so
// the target is never half-written. Downloads never overwrite: "clip.mp4"
// becomes "clip (2).mp4" and so on, with exclusive creation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_lib {

inline constexpr const char* kNotVnk = "Vornaki projects end in .vnk";
// The largest project file read_project takes (4 GiB).
inline constexpr std::uint64_t kMaxProjectBytes = std::uint64_t{4} << 30;
// The longest file name the file systems take, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;

// A path cut before its last normal component: "a/b/." gives {"a/", "b"}.
struct PathName {
  std::string folder;  // "" for the working directory, else ends in "/"
  std::string name;
};
// None when the path has no last normal component ("..", ".", "", "/").
std::optional<PathName> split_path(std::string_view path);
// The last normal component of a path ("a/b/" gives "b"; "..", "." and ""
// have none).
std::optional<std::string> file_name(std::string_view path);
// The extension of a file name: after its last "."; none for a name without
// ".", with only a leading ".", or "..".
std::optional<std::string> extension(std::string_view name);
// A name's stem and suffix by the extension rule: "a.tar.gz" gives
// {"a.tar", ".gz"}, "README" gives {"README", ""}.
std::pair<std::string, std::string> stem_suffix(const std::string& name);

// The path itself when its file name ends in ".vnk" (any letter case), else
// the "Vornaki projects end in .vnk" error.
vnk::Expected<std::string, vnk::Error> vnk_path(std::string_view text);

// "{description} (os error {n})" for an errno value.
vnk::Error os_error(int errnum);

// The whole file; refuses what is not a regular file and files larger than
// kMaxProjectBytes.
vnk::Expected<Bytes, vnk::Error> read_project(const std::string& path);
// Writes a new temporary file beside path, then renames it over path. A
// failed write removes its temporary file and leaves the target untouched.
// Two writes of one target run one after the other.
vnk::Expected<void, vnk::Error> write_project(const std::string& path, const Bytes& bytes);
// The temporary file of a write of path, with `tag` as its random part:
// "dir/Song.VNK" gives "dir/.Song.<tag>.vnk.part". The stem is shortened
// when the name would be too long.
std::string part_path(std::string_view path, std::string_view tag);

// Saves under folder/name, or "stem (n)suffix" for the first n = 2, 3, ...
// that is free (the stem shortened so the name fits kMaxNameBytes); returns
// the full path written. No folder: "unknown path".
vnk::Expected<std::string, vnk::Error> save_download(const std::optional<std::string>& folder,
                                                     const std::string& name, const Bytes& bytes);
// The Downloads folder: the configured one, else "Downloads" in the home
// folder when that folder exists.
std::optional<std::string> downloads_folder(const std::optional<std::string>& configured, const std::string& home);

}  // namespace vnk_lib
