/*
 * Routes FFmpeg's process-wide log callback to the innermost capture on the calling thread. Each
 * capture remembers the one it replaced, so captures must be destroyed in reverse order, on the
 * thread that made them.
 */
#include "ffmpeg_log.hpp"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>

namespace separate {
namespace {

thread_local LogCapture* active = nullptr;
thread_local std::string* active_lines = nullptr;
constexpr std::size_t kMaxCaptured = 4096;

void on_log(void* avcl, int level, const char* fmt, va_list args) {
  // In FFmpeg a larger level is less severe.
  if (active_lines == nullptr || level > AV_LOG_WARNING) return;
  char line[1024];
  int prefix = 1;
  va_list copy;
  va_copy(copy, args);
  av_log_format_line2(avcl, level, fmt, copy, line, sizeof line, &prefix);
  va_end(copy);
  // The limit is tested before appending, so 4,095 bytes can still grow by 1,023, to 5,118.
  if (active_lines->size() < kMaxCaptured) active_lines->append(line);
}

void install() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(on_log); });
}

}  // namespace

LogCapture::LogCapture() : previous_(active) {
  install();
  active = this;
  active_lines = &lines_;
}

LogCapture::~LogCapture() {
  active = previous_;
  active_lines = previous_ != nullptr ? &previous_->lines_ : nullptr;
}

std::string LogCapture::text() const {
  std::string out = lines_;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace separate
