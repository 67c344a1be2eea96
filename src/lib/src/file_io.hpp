#pragma once
// Small helpers the file jobs share: whole writes to a descriptor and the
// NUL check on names.
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "vnk_lib/ipc.hpp"

namespace vnk_lib::file_io {

inline constexpr const char* kNul = "file name contained an unexpected NUL byte";

inline bool has_nul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Writes every byte; 0, or the errno of the failure.
inline int write_all(int fd, const Bytes& bytes) {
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

}  // namespace vnk_lib::file_io
