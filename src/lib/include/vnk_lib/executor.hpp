#pragma once
// The asynchronous executor the commands run on: a fixed set of task workers
// (one per hardware thread) for the short command tasks, and a growing pool of
// blocking worker threads for the jobs. A job is submitted with
// spawn_blocking and yields a JoinHandle; the handle's continuation runs on
// the job's thread when it ends, so a task never sits on a worker waiting.
//
// A job that throws "stops abnormally": the handle reports a JoinError whose
// text names the task by its number and quotes the message it stopped with.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "vnk/expected.hpp"

namespace vnk_lib {

struct JoinError {
  enum class Kind { Panicked, Cancelled };
  Kind kind = Kind::Panicked;
  std::uint64_t id = 0;
  std::optional<std::string> message;  // Panicked: the text it stopped with, if any

  // "task 7 panicked with message \"boom\"", "task 7 panicked", "task 7 was cancelled".
  std::string text() const;
};

// The description of a job that threw, from the exception in flight.
JoinError join_error_from(std::uint64_t id, std::exception_ptr error);

namespace detail {

template <class T>
struct JoinState {
  std::mutex mutex;
  std::condition_variable done_cv;
  std::optional<vnk::Expected<T, JoinError>> result;
  std::function<void(vnk::Expected<T, JoinError>)> then;
};

}  // namespace detail

// The handle of one blocking job: wait for it, or hand it a continuation.
template <class T>
class JoinHandle {
 public:
  explicit JoinHandle(std::shared_ptr<detail::JoinState<T>> state) : state_(std::move(state)) {}

  // Blocks the calling thread until the job has ended.
  vnk::Expected<T, JoinError> join() {
    std::unique_lock lock(state_->mutex);
    state_->done_cv.wait(lock, [&] { return state_->result.has_value(); });
    return std::move(*state_->result);
  }

  // Runs f with the outcome once the job has ended: on the job's thread, or
  // right here when it has already ended. At most one continuation.
  void then(std::function<void(vnk::Expected<T, JoinError>)> f) {
    std::unique_lock lock(state_->mutex);
    if (state_->result) {
      auto result = std::move(*state_->result);
      state_->result.reset();
      lock.unlock();
      f(std::move(result));
      return;
    }
    state_->then = std::move(f);
  }

 private:
  std::shared_ptr<detail::JoinState<T>> state_;
};

class Executor {
 public:
  // workers 0: one per hardware thread. max_blocking: the cap of the
  // blocking pool (jobs beyond it wait in a queue).
  explicit Executor(unsigned workers = 0, unsigned max_blocking = 512);
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // The process's executor, created on first use with its default sizes.
  static Executor& shared();

  // A short task on a worker; detached (nobody waits for it).
  void spawn(std::function<void()> task);

  // One job on the blocking pool.
  template <class F>
  auto spawn_blocking(F job) -> JoinHandle<decltype(job())> {
    using T = decltype(job());
    auto state = std::make_shared<detail::JoinState<T>>();
    const std::uint64_t id = next_id();
    submit_blocking([state, id, job = std::move(job)]() mutable {
      std::optional<vnk::Expected<T, JoinError>> outcome;
      try {
        outcome.emplace(job());
      } catch (...) {
        outcome.emplace(vnk::fail(join_error_from(id, std::current_exception())));
      }
      finish(*state, std::move(*outcome));
    }, [state, id] {
      finish(*state, vnk::Expected<T, JoinError>(vnk::fail(JoinError{JoinError::Kind::Cancelled, id, {}})));
    });
    return JoinHandle<T>(state);
  }

  // Threads of the blocking pool alive now (for tests and benchmarks).
  std::size_t blocking_threads() const;

 private:
  struct Pool;
  template <class T>
  static void finish(detail::JoinState<T>& state, vnk::Expected<T, JoinError> outcome) {
    std::unique_lock lock(state.mutex);
    if (state.then) {
      auto f = std::move(state.then);
      lock.unlock();
      f(std::move(outcome));
      return;
    }
    state.result.emplace(std::move(outcome));
    state.done_cv.notify_all();
  }
  std::uint64_t next_id();
  void submit_blocking(std::function<void()> run, std::function<void()> drop);

  std::unique_ptr<Pool> pool_;
};

}  // namespace vnk_lib
