#pragma once
// Locked<T>: a value that is only reached under its mutex, for one short
// section at a time. The lock is released however the section ends, so a
// section that throws leaves the value usable. Sections of different
// Locked values on one thread are counted, so tests can check that two
// locks are never held together.
#include <atomic>
#include <mutex>
#include <utility>

namespace vnk {

namespace detail {
inline thread_local int locked_depth = 0;
inline std::atomic<int> locked_depth_high_water{0};
}  // namespace detail

// The most Locked sections any thread has held at once since start.
inline int locked_nesting_high_water() { return detail::locked_depth_high_water.load(); }

template <class T>
class Locked {
 public:
  template <class... Args>
  explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // Runs section(value) under the lock and returns what it returns.
  template <class Section>
  decltype(auto) with(Section&& section) {
    std::lock_guard<std::mutex> lock(mutex_);
    struct Depth {
      Depth() {
        const int now = ++detail::locked_depth;
        int seen = detail::locked_depth_high_water.load();
        while (now > seen && !detail::locked_depth_high_water.compare_exchange_weak(seen, now)) {
        }
      }
      ~Depth() { --detail::locked_depth; }
    } depth;
    return std::forward<Section>(section)(value_);
  }

 private:
  std::mutex mutex_;
  T value_;
};

}  // namespace vnk
