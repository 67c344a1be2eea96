/*
 * Runs tasks on a fixed set of workers and blocking jobs on detached threads created on demand.
 * Both kinds share one Pool, whose mutex guards the queues, the thread counts and the stopping
 * flag. A blocking job ends in exactly one of its two callbacks: run when a thread takes it, drop
 * when shutdown comes first. The destructor lets queued tasks finish, drops queued jobs and waits
 * for the running ones.
 */
#include "vnk_lib/executor.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace vnk_lib {

namespace {

// Quotes and control characters escaped the way a debug string shows them.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned, bytes of 0x80 and up do not look like control characters, so UTF-8 text
  // passes unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string JoinError::text() const {
  const std::string task = "task " + std::to_string(id);
  if (kind == Kind::Cancelled) return task + " was cancelled";
  if (!message) return task + " panicked";
  return task + " panicked with message " + quoted(*message);
}

// Rethrows to find the type of the exception, so error must not be null. An unrecognised type
// leaves message empty, and text() then says only that the task panicked.
JoinError join_error_from(std::uint64_t id, std::exception_ptr error) {
  JoinError out{JoinError::Kind::Panicked, id, {}};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    out.message = e.what();
  } catch (const std::string& s) {
    out.message = s;
  } catch (const char* s) {
    out.message = s;
  } catch (...) {
  }
  return out;
}

// Task workers take from one queue; the blocking pool grows a thread whenever
// a job arrives and none is idle, up to its cap, and a thread that stays idle
// for ten seconds ends.
struct Executor::Pool {
  struct Job {
    std::function<void()> run;
    std::function<void()> drop;
  };

  std::mutex mutex;
  std::condition_variable task_cv;
  std::deque<std::function<void()>> tasks;
  std::vector<std::thread> workers;

  std::condition_variable job_cv;
  std::deque<Job> jobs;
  // Counts threads from just before their creation until their loop ends, idle ones included.
  std::size_t blocking_alive = 0;
  std::size_t blocking_idle = 0;
  std::size_t max_blocking = 512;
  std::condition_variable drained_cv;

  bool stopping = false;
  std::atomic<std::uint64_t> ids{1};

  void worker_loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      task_cv.wait(lock, [&] { return stopping || !tasks.empty(); });
      // Reached with an empty queue only when stopping, so tasks already queued still run at
      // shutdown.
      if (tasks.empty()) return;
      auto task = std::move(tasks.front());
      tasks.pop_front();
      // Tasks run unlocked, so they can spawn others and the other workers can go on.
      lock.unlock();
      try {
        task();
      } catch (...) {
        // A task reports its own failures; one that throws is simply over.
      }
      lock.lock();
    }
  }

  void blocking_loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      ++blocking_idle;
      const bool woke = job_cv.wait_for(lock, std::chrono::seconds(10),
                                        [&] { return stopping || !jobs.empty(); });
      --blocking_idle;
      // Ends the thread after ten idle seconds, or at shutdown once no job is left.
      if (!woke || jobs.empty()) break;
      Job job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      // Nothing here catches, so run must handle its own exceptions: one that escapes a thread
      // ends the process.
      job.run();
      lock.lock();
    }
    --blocking_alive;
    // Notified with the mutex held, so the destructor cannot free the pool before this call is
    // done.
    drained_cv.notify_all();
  }
};

Executor::Executor(unsigned workers, unsigned max_blocking) : pool_(std::make_unique<Pool>()) {
  // hardware_concurrency may report 0, hence the minimum of one.
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  pool_->max_blocking = std::max(1u, max_blocking);
  for (unsigned i = 0; i < workers; ++i) pool_->workers.emplace_back([p = pool_.get()] { p->worker_loop(); });
}

Executor::~Executor() {
  std::deque<Pool::Job> dropped;
  {
    std::unique_lock lock(pool_->mutex);
    pool_->stopping = true;
    dropped.swap(pool_->jobs);
  }
  pool_->task_cv.notify_all();
  pool_->job_cv.notify_all();
  // Called without the lock, and before the joins so that a task waiting on one of these jobs can
  // still finish.
  for (auto& job : dropped) job.drop();
  for (auto& t : pool_->workers) t.join();
  std::unique_lock lock(pool_->mutex);
  // Detached threads cannot be joined and hold a raw pointer to the pool, so it must outlive them.
  pool_->drained_cv.wait(lock, [&] { return pool_->blocking_alive == 0; });
}

Executor& Executor::shared() {
  // Never destroyed: jobs may still run while the process exits.
  static Executor* executor = new Executor();
  return *executor;
}

void Executor::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(pool_->mutex);
    pool_->tasks.push_back(std::move(task));
  }
  pool_->task_cv.notify_one();
}

std::uint64_t Executor::next_id() { return pool_->ids.fetch_add(1); }

void Executor::submit_blocking(std::function<void()> run, std::function<void()> drop) {
  std::unique_lock lock(pool_->mutex);
  if (pool_->stopping) {
    lock.unlock();
    drop();
    return;
  }
  pool_->jobs.push_back({std::move(run), std::move(drop)});
  // Idle threads are compared with all queued jobs, since a woken thread counts as idle until it
  // takes the lock. With two idle and three queued a thread is added; with one and one the idle
  // thread serves. At the cap the job waits in the queue.
  if (pool_->blocking_idle < pool_->jobs.size() && pool_->blocking_alive < pool_->max_blocking) {
    ++pool_->blocking_alive;
    std::thread([p = pool_.get()] { p->blocking_loop(); }).detach();
  }
  lock.unlock();
  pool_->job_cv.notify_one();
}

std::size_t Executor::blocking_threads() const {
  std::lock_guard lock(pool_->mutex);
  return pool_->blocking_alive;
}

}  // namespace vnk_lib
