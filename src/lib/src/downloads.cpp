// Saving exported files into the Downloads folder without overwriting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "file_io.hpp"
#include "vnk_lib/files.hpp"

namespace vnk_lib {

namespace {

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// "stem (n)suffix", the stem shortened (never inside a character) so that the
// name fits; a suffix that leaves no room keeps its length.
std::string numbered(const std::string& stem, std::uint64_t n, const std::string& suffix) {
  const std::string tail = " (" + std::to_string(n) + ")" + suffix;
  const std::size_t room = kMaxNameBytes - std::min(kMaxNameBytes, tail.size());
  return std::string(utf8_prefix(stem, room)) + tail;
}

}  // namespace

vnk::Expected<std::string, vnk::Error> save_download(const std::optional<std::string>& folder,
                                                     const std::string& name, const Bytes& bytes) {
  if (!folder) return vnk::fail(vnk::Error("unknown path"));
  if (file_io::has_nul(name) || file_io::has_nul(*folder)) return vnk::fail(vnk::Error(file_io::kNul));
  const auto [stem, suffix] = stem_suffix(name);
  std::string candidate = join(*folder, name);
  std::uint64_t n = 2;
  auto next = [&] { candidate = join(*folder, numbered(stem, n++, suffix)); };
  for (;;) {
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0) {
      next();
      continue;
    }
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) {
        next();
        continue;
      }
      return vnk::fail(os_error(errno));
    }
    int e = file_io::write_all(fd, bytes);
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) {
      // A full disk (or any failed write) leaves no half-written file behind.
      ::unlink(candidate.c_str());
      return vnk::fail(os_error(e));
    }
    return lossy_utf8(candidate);
  }
}

std::optional<std::string> downloads_folder(const std::optional<std::string>& configured, const std::string& home) {
  if (configured) return configured;
  if (home.empty()) return std::nullopt;
  const std::string folder = join(home, "Downloads");
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return folder;
}

}  // namespace vnk_lib
