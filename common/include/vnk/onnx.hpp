#pragma once
// ONNX Runtime, as the networks use it: one environment for the process, and
// session options that size the thread pool to the cores this process may
// run on and keep its threads asleep between runs.
#include <onnxruntime_cxx_api.h>

namespace vnk::onnx {

// The process-wide environment, created on first use.
Ort::Env& env();

// The cores this process may use: its CPU affinity, bounded by a cgroup CPU
// quota (cpu.max) when there is one; at least 1.
unsigned usable_cores();

// Options with `threads` intra-op threads (0: usable_cores()), one inter-op
// thread, no spinning while waiting for work, and no pinning of threads to
// cores (the pool's threads run wherever the process may).
Ort::SessionOptions session_options(unsigned threads = 0);

}  // namespace vnk::onnx
