#include "vnk_lib/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

namespace vnk_lib {

namespace {

constexpr const char* kNul = "file name contained an unexpected NUL byte";

bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Writes every byte or reports errno.
int write_all(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// One mutex per temporary file, so two writes never share one.
std::shared_ptr<std::mutex> part_lock(const std::string& part) {
  static std::mutex table_mutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> table;
  std::error_code ec;
  std::string key = std::filesystem::absolute(part, ec).lexically_normal().string();
  if (ec) key = part;
  std::lock_guard lock(table_mutex);
  auto& slot = table[key];
  auto m = slot.lock();
  if (!m) {
    m = std::make_shared<std::mutex>();
    slot = m;
  }
  return m;
}

// Stem and suffix of a file name by the extension rule.
std::pair<std::string, std::string> stem_suffix(const std::string& name) {
  if (auto ext = extension(name)) return {name.substr(0, name.size() - ext->size() - 1), "." + *ext};
  return {name, ""};
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::optional<std::string> file_name(std::string_view path) {
  // The last component that is neither empty nor ".": ".." has no name.
  std::optional<std::string_view> last;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view part = path.substr(i, j - i);
    if (!part.empty() && part != ".") last = part;
    i = j + 1;
  }
  if (!last || *last == "..") return std::nullopt;
  return std::string(*last);
}

std::optional<std::string> extension(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return vnk::fail(os_error(errno));
  Bytes out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return vnk::fail(os_error(e));
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::string part_path(const std::string& path) {
  // Drop trailing slashes, then replace the file name's extension.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  const std::string name = p.substr(slash == std::string::npos ? 0 : slash + 1);
  const auto ext = extension(name);
  const std::string stem = ext ? name.substr(0, name.size() - ext->size() - 1) : name;
  return p.substr(0, slash == std::string::npos ? 0 : slash + 1) + stem + ".vnk.part";
}

vnk::Expected<void, vnk::Error> write_project(const std::string& path, const Bytes& bytes) {
  if (has_nul(path)) return vnk::fail(vnk::Error(kNul));
  const std::string part = part_path(path);
  auto serial = part_lock(part);
  std::lock_guard lock(*serial);
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return vnk::fail(os_error(errno));
  int e = write_all(fd, bytes);
  // The data reaches the disk before the rename makes it the target.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) return vnk::fail(os_error(e));
  if (::rename(part.c_str(), path.c_str()) != 0) return vnk::fail(os_error(errno));
  return {};
}

vnk::Expected<std::string, vnk::Error> save_download(const std::optional<std::string>& folder,
                                                     const std::string& name, const Bytes& bytes) {
  if (!folder) return vnk::fail(vnk::Error("unknown path"));
  if (has_nul(name) || has_nul(*folder)) return vnk::fail(vnk::Error(kNul));
  const auto [stem, suffix] = stem_suffix(name);
  std::string candidate = join(*folder, name);
  std::uint64_t n = 2;
  auto next = [&] { candidate = join(*folder, stem + " (" + std::to_string(n++) + ")" + suffix); };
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
    int e = write_all(fd, bytes);
    if (::close(fd) != 0 && e == 0) e = errno;
    if (e != 0) return vnk::fail(os_error(e));
    return lossy_utf8(candidate);
  }
}

void queue_open(Engine& engine, Host& host, const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const auto& p : paths) {
    if (vnk_path(p)) kept.push_back(p);
  }
  if (kept.empty()) return;
  {
    auto opened = engine.opened.lock();
    opened->insert(opened->end(), kept.begin(), kept.end());
  }
  try {
    host.emit("vnk-opened", "null");
    host.raise_main_window();
  } catch (...) {
    // Emission and window failures are ignored.
  }
}

std::vector<std::string> opened_files(Engine& engine) {
  auto opened = engine.opened.lock();
  std::vector<std::string> out;
  out.swap(*opened);
  return out;
}

std::optional<std::string> url_to_path(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view rest = url.substr(colon + 1);
  // Only hierarchical URLs ("scheme://authority/path" or "scheme:/path").
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (const std::size_t port = authority.rfind(':'); port != std::string_view::npos && authority.find(']') == std::string_view::npos)
      authority = authority.substr(0, port);
    std::string host(authority);
    for (auto& c : host) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  } else if (rest.empty() || rest.front() != '/') {
    return std::nullopt;
  }
  const std::size_t end = rest.find_first_of("?#");
  std::string_view path = rest.substr(0, end);
  std::string bytes;
  // Each segment after a "/", with its %XX escapes decoded.
  std::size_t i = path.empty() ? 0 : 1;
  do {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    bytes += '/';
    bytes += percent_decode(path.substr(i, j - i));
    i = j + 1;
  } while (i <= path.size());
  return lossy_utf8(bytes);
}

}  // namespace vnk_lib
