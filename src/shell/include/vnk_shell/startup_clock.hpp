#pragma once
// The start-up clock and its stage trace. Standalone (no other part of the
// shell), so a yardstick program can keep time the same way.

namespace vnk_shell {

// Milliseconds since the process was started (its exec).
double ms_since_start();
// With VNK_STARTUP_TRACE=1 in the environment, writes "vnk-startup: <stage>
// after <ms> ms" to standard error; otherwise does nothing.
void startup_mark(const char* stage);
bool startup_trace_enabled();

}  // namespace vnk_shell
