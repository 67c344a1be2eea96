// The start-up clock: milliseconds since the process was started (its exec,
// so the dynamic loader's share counts too), and the stage trace.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "vnk_shell/startup_clock.hpp"

namespace vnk_shell {

namespace {

double boot_clock_ms() {
  timespec t{};
  clock_gettime(CLOCK_BOOTTIME, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// How long ago the kernel started this process, from /proc/self/stat (whole
// clock ticks, so up to one tick too early); 0 when it cannot be read.
double ms_since_exec() {
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i != 22) continue;
    const long ticks = sysconf(_SC_CLK_TCK);
    const double started = std::strtod(field.c_str(), nullptr) * 1e3 / static_cast<double>(ticks > 0 ? ticks : 100);
    const double ago = boot_clock_ms() - started;
    return ago > 0 && ago < 60e3 ? ago : 0;
  }
  return 0;
}

// Taken while the program's statics are set up, as early as it gets.
const double kStart = boot_clock_ms() - ms_since_exec();

}  // namespace

double ms_since_start() { return boot_clock_ms() - kStart; }

bool startup_trace_enabled() {
  static const bool on = [] {
    const char* v = std::getenv("VNK_STARTUP_TRACE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
  }();
  return on;
}

void startup_mark(const char* stage) {
  if (!startup_trace_enabled()) return;
  std::fprintf(stderr, "vnk-startup: %s after %.1f ms\n", stage, ms_since_start());
}

}  // namespace vnk_shell
