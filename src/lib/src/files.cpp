#include "vnk_lib/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>

#include "file_io.hpp"
#include "vnk/large_pages.hpp"

namespace vnk_lib {

using file_io::has_nul;
using file_io::kNul;

namespace {

// One mutex per target, so two writes of it run one after the other.
std::shared_ptr<std::mutex> target_lock(const std::string& path) {
  static std::mutex table_mutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> table;
  std::error_code ec;
  std::string key = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) key = path;
  std::lock_guard lock(table_mutex);
  std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = table[key];
  auto m = slot.lock();
  if (!m) {
    m = std::make_shared<std::mutex>();
    slot = m;
  }
  return m;
}

// 64 random bits as 16 hex digits: the part of a temporary name nobody can
// guess ahead.
std::string random_tag() {
  static std::mutex mutex;
  static std::random_device device;
  std::uint64_t bits = 0;
  {
    std::lock_guard lock(mutex);
    bits = (static_cast<std::uint64_t>(device()) << 32) | device();
  }
  static const char* hex = "0123456789abcdef";
  std::string tag(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4) tag[static_cast<std::size_t>(i)] = hex[bits & 15];
  return tag;
}

// Creates a new temporary file for a write of path: exclusively, so it never
// opens a link or a file that is already there.
vnk::Expected<std::pair<int, std::string>, vnk::Error> create_part(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    std::string part = part_path(path, random_tag());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_pair(fd, std::move(part));
    if (errno != EEXIST || attempt == 16) return vnk::fail(os_error(errno));
  }
}

}  // namespace

std::optional<PathName> split_path(std::string_view path) {
  // The last component that is neither empty nor ".": ".." has no name.
  std::optional<std::size_t> start;
  std::size_t length = 0;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view part = path.substr(i, j - i);
    if (!part.empty() && part != ".") {
      start = i;
      length = part.size();
    }
    i = j + 1;
  }
  if (!start || path.substr(*start, length) == "..") return std::nullopt;
  return PathName{std::string(path.substr(0, *start)), std::string(path.substr(*start, length))};
}

std::optional<std::string> file_name(std::string_view path) {
  auto split = split_path(path);
  if (!split) return std::nullopt;
  return std::move(split->name);
}

std::optional<std::string> extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

std::pair<std::string, std::string> stem_suffix(const std::string& name) {
  if (auto ext = extension(name)) return {name.substr(0, name.size() - ext->size() - 1), "." + *ext};
  return {name, ""};
}

vnk::Expected<std::string, vnk::Error> vnk_path(std::string_view text) {
  const auto name = file_name(text);
  const auto ext = name ? extension(*name) : std::nullopt;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (!ext || ext->size() != 3 || lower((*ext)[0]) != 'v' || lower((*ext)[1]) != 'n' ||
      lower((*ext)[2]) != 'k') {
    return vnk::fail(vnk::Error(kNotVnk));
  }
  return std::string(text);
}

vnk::Error os_error(int errnum) {
  return vnk::Error(std::system_category().message(errnum) + " (os error " + std::to_string(errnum) + ")");
}

vnk::Expected<Bytes, vnk::Error> read_project(const std::string& path) {
  if (has_nul(path)) return vnk::fail(vnk::Error(kNul));
  // Look before opening: opening a device or a pipe may block or act.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return vnk::fail(os_error(errno));
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return vnk::fail(os_error(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // What was opened is what counts.
  if (::fstat(fd, &st) != 0) return vnk::fail(os_error(errno));
  if (S_ISDIR(st.st_mode)) return vnk::fail(os_error(EISDIR));
  if (!S_ISREG(st.st_mode)) return vnk::fail(vnk::Error("not a regular file"));
  auto too_large = [](std::uint64_t size) {
    return vnk::Error("the file is too large for a project: " + std::to_string(size) + " bytes, at most " +
                      std::to_string(kMaxProjectBytes));
  };
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > kMaxProjectBytes) return vnk::fail(too_large(size));
  auto read_some = [fd](std::uint8_t* at, std::size_t length) {
    for (;;) {
      const ssize_t n = ::read(fd, at, length);
      if (n >= 0 || errno != EINTR) return n;
    }
  };
  // Straight into a buffer of the size seen, on large pages where the system
  // gives them (faulting in a large file's worth of small ones cost more than
  // the read); then whatever the file gained meanwhile, within the bound.
  Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  vnk::prefer_large_pages(out.data(), out.capacity());
  out.resize(static_cast<std::size_t>(size));
  std::size_t used = 0;
  while (used < out.size()) {
    const ssize_t n = read_some(out.data() + used, out.size() - used);
    if (n < 0) return vnk::fail(os_error(errno));
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  std::uint8_t more[1 << 16];
  for (;;) {
    const ssize_t n = read_some(more, sizeof more);
    if (n < 0) return vnk::fail(os_error(errno));
    if (n == 0) return out;
    if (out.size() + static_cast<std::size_t>(n) > kMaxProjectBytes) return vnk::fail(too_large(out.size() + n));
    out.insert(out.end(), more, more + n);
  }
}

std::string part_path(std::string_view path, std::string_view tag) {
  auto split = split_path(path);
  if (!split) split = PathName{std::string(path), ""};
  const std::string stem = stem_suffix(split->name).first;
  const std::string end = "." + std::string(tag) + ".vnk.part";
  const std::size_t room = kMaxNameBytes - std::min(kMaxNameBytes, 1 + end.size());
  return split->folder + "." + std::string(utf8_prefix(stem, room)) + end;
}

vnk::Expected<void, vnk::Error> write_project(const std::string& path, const Bytes& bytes) {
  if (has_nul(path)) return vnk::fail(vnk::Error(kNul));
  auto serial = target_lock(path);
  std::lock_guard lock(*serial);
  auto created = create_part(path);
  if (!created) return vnk::fail(created.error());
  const auto [fd, part] = std::move(*created);
  int e = file_io::write_all(fd, bytes);
  // The data reaches the disk before the rename makes it the target.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(part.c_str(), path.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(part.c_str());
    return vnk::fail(os_error(e));
  }
  return {};
}

}  // namespace vnk_lib
