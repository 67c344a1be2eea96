#pragma once
// Locked<T>: a value that is only reached under its mutex, either for one
// section (with) or for as long as a guard lives (lock). The lock is released
// however the section or the guard's scope ends, so a failure inside leaves
// the value usable. Locks of different Locked values held by one thread are
// counted, so tests can check that two locks are never held together.
#include <atomic>
#include <mutex>
#include <utility>

namespace vnk {

namespace detail {
inline thread_local int locked_depth = 0;
inline std::atomic<int> locked_depth_high_water{0};

// Counts the Locked locks this thread holds while it lives.
struct Depth {
  Depth() {
    const int now = ++locked_depth;
    int seen = locked_depth_high_water.load();
    while (now > seen && !locked_depth_high_water.compare_exchange_weak(seen, now)) {
    }
  }
  ~Depth() { --locked_depth; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};
}  // namespace detail

// The most Locked sections any thread has held at once since start.
inline int locked_nesting_high_water() { return detail::locked_depth_high_water.load(); }

template <class T>
class Locked {
 public:
  Locked() = default;
  template <class... Args>
  explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // The value, reachable while the guard lives.
  class Guard {
   public:
    Guard(std::mutex& m, T& v) : lock_(m), value_(&v) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

   private:
    std::unique_lock<std::mutex> lock_;
    detail::Depth depth_;
    T* value_;
  };
  Guard lock() { return Guard(mutex_, value_); }

  // Runs section(value) under the lock and returns what it returns.
  template <class Section>
  decltype(auto) with(Section&& section) {
    std::lock_guard<std::mutex> lock(mutex_);
    detail::Depth depth;
    return std::forward<Section>(section)(value_);
  }

 private:
  std::mutex mutex_;
  T value_{};
};

}  // namespace vnk
