/*
 * Checks that usable_cores() follows the CPU affinity, by narrowing the mask and comparing the
 * count.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include "vnk/onnx.hpp"

namespace {

// The calling thread held to the first `count` CPUs it may use; restored after.
class HeldTo {
 public:
  explicit HeldTo(int count) {
    CPU_ZERO(&saved_);
    sched_getaffinity(0, sizeof(saved_), &saved_);
    cpu_set_t set;
    CPU_ZERO(&set);
    // Picks from the saved mask, since low-numbered CPUs may be barred: with 2, 3 and 5 allowed, a
    // count of 2 takes 2 and 3.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &set);
        ++taken;
      }
    }
    sched_setaffinity(0, sizeof(set), &set);
  }
  ~HeldTo() { sched_setaffinity(0, sizeof(saved_), &saved_); }
  HeldTo(const HeldTo&) = delete;
  HeldTo& operator=(const HeldTo&) = delete;

 private:
  cpu_set_t saved_;
};

int allowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof(set), &set);
  return CPU_COUNT(&set);
}

TEST(Onnx, UsableCoresFollowTheAffinity) {
  const unsigned all = vnk::onnx::usable_cores();
  EXPECT_GE(all, 1u);
  // An upper bound only, because a cgroup quota can lower the count further.
  EXPECT_LE(all, static_cast<unsigned>(allowed()));
  for (const int count : {1, 2}) {
    if (count > allowed()) continue;
    HeldTo held(count);
    EXPECT_EQ(vnk::onnx::usable_cores(), static_cast<unsigned>(count));
  }
  // Each HeldTo has been destroyed by now, so the restored mask must give the first count again.
  EXPECT_EQ(vnk::onnx::usable_cores(), all);
}

}  // namespace
