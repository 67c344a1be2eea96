#include "vnk/onnx.hpp"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

namespace vnk::onnx {

namespace {

// CPUs in the process's affinity mask, or 0 when it cannot be read.
unsigned affinity_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  return static_cast<unsigned>(CPU_COUNT(&set));
}

// The cgroup v2 quota of this process in whole cores (rounded up), or 0 when
// there is none: /proc/self/cgroup names the group ("0::/path"), and its
// cpu.max holds "QUOTA PERIOD" or "max PERIOD".
unsigned quota_cores() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  std::string path;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) == 0) path = line.substr(3);
  }
  if (path.empty()) return 0;
  std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
  std::string quota;
  long long period = 0;
  if (!(max >> quota >> period) || quota == "max" || period <= 0) return 0;
  try {
    const long long q = std::stoll(quota);
    if (q <= 0) return 0;
    return static_cast<unsigned>((q + period - 1) / period);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

Ort::Env& env() {
  // The library reports nothing unless it is fatal: the native half writes no log.
  static Ort::Env instance(ORT_LOGGING_LEVEL_FATAL, "vornaki");
  return instance;
}

unsigned usable_cores() {
  unsigned n = affinity_cores();
  if (n == 0) n = std::thread::hardware_concurrency();
  if (const unsigned quota = quota_cores(); quota != 0) n = n == 0 ? quota : std::min(n, quota);
  return std::max(n, 1u);
}

Ort::SessionOptions session_options(unsigned threads) {
  Ort::SessionOptions options;
  // An explicit count also keeps ONNX Runtime from pinning its threads to
  // the first cores of the machine, which it does when left to choose.
  options.SetIntraOpNumThreads(static_cast<int>(threads == 0 ? usable_cores() : threads));
  options.SetInterOpNumThreads(1);
  // Spinning threads burn a core each between runs and between the small
  // operators of a run, for no gain in wall time on a shared machine.
  options.AddConfigEntry("session.intra_op.allow_spinning", "0");
  options.AddConfigEntry("session.inter_op.allow_spinning", "0");
  return options;
}

}  // namespace vnk::onnx
