/*
 * Checks how Executor hands back the outcome of blocking jobs: a value, or a JoinError when the
 * job threw or never started. Results come out through join, which waits, or through then, which
 * passes them to a continuation. Promises act as gates that hold a job back and as channels that
 * bring a continuation's result to the test thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "vnk/error.hpp"
#include "vnk_lib/executor.hpp"

namespace vnk_lib {
namespace {

TEST(JoinErrorText, NamesTheTaskAndQuotesTheMessage) {
  EXPECT_EQ((JoinError{JoinError::Kind::Panicked, 7, "boom"}).text(), "task 7 panicked with message \"boom\"");
  EXPECT_EQ((JoinError{JoinError::Kind::Panicked, 7, "say \"hi\"\n"}).text(),
            "task 7 panicked with message \"say \\\"hi\\\"\\n\"");
  EXPECT_EQ((JoinError{JoinError::Kind::Panicked, 3, std::nullopt}).text(), "task 3 panicked");
  EXPECT_EQ((JoinError{JoinError::Kind::Cancelled, 4, std::nullopt}).text(), "task 4 was cancelled");
}

TEST(Executor, JobValueAndPanicThroughJoin) {
  Executor ex(2);
  EXPECT_EQ(*ex.spawn_blocking([] { return 41 + 1; }).join(), 42);
  auto failed = ex.spawn_blocking([]() -> int { throw vnk::Panic("embedded model is corrupt"); }).join();
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().text().find("panicked with message \"embedded model is corrupt\""), std::string::npos);
  // A thrown value that is not a vnk::Panic still counts as a panic, but carries no message, so
  // the text ends after "panicked".
  auto odd = ex.spawn_blocking([]() -> int { throw 5; }).join();
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().text(), "task " + std::to_string(odd.error().id) + " panicked");
}

TEST(Executor, ContinuationRunsOnceWhetherEarlyOrLate) {
  Executor ex(1);
  std::promise<void> gate;
  auto gate_f = gate.get_future().share();
  std::promise<int> got;
  ex.spawn_blocking([gate_f] { gate_f.wait(); return 1; }).then([&](auto r) { got.set_value(*r); });
  gate.set_value();
  EXPECT_EQ(got.get_future().get(), 1);

  auto done = ex.spawn_blocking([] { return 2; });
  std::promise<int> late;
  // Gives the job time to finish, so that then meets a result that is already there.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  done.then([&](auto r) { late.set_value(*r); });
  EXPECT_EQ(late.get_future().get(), 2);
}

TEST(Executor, JobsRunSideBySideAndTasksRun) {
  Executor ex(2);
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<JoinHandle<int>> handles;
  for (int i = 0; i < 8; ++i) {
    handles.push_back(ex.spawn_blocking([&] {
      const int now = ++inside;
      int seen = most.load();
      // A failed exchange reloads seen, so the loop ends once another job has recorded as much:
      // with now 3 and most raised to 4 meanwhile, it stops.
      while (now > seen && !most.compare_exchange_weak(seen, now)) {}
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      --inside;
      return 0;
    }));
  }
  for (auto& h : handles) ASSERT_TRUE(h.join());
  // Four overlapping jobs in an executor built with 2 show that this argument does not cap
  // blocking jobs.
  EXPECT_GE(most.load(), 4);
  std::promise<void> ran;
  ex.spawn([&] { ran.set_value(); });
  ran.get_future().wait();
}

TEST(Executor, QueuedJobsAreCancelledWhenTheExecutorEnds) {
  std::promise<void> gate;
  auto gate_f = gate.get_future().share();
  std::promise<std::string> text;
  std::thread opener;
  {
    // With these arguments the second job must stay queued while the first waits at the gate.
    Executor ex(1, 1);
    auto first = ex.spawn_blocking([gate_f] { gate_f.wait(); return 1; });
    ex.spawn_blocking([] { return 2; }).then([&](auto r) { text.set_value(r ? "ran" : r.error().text()); });
    // The gate opens only once the executor is already ending.
    opener = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      gate.set_value();
    });
  }
  opener.join();
  const std::string t = text.get_future().get();
  EXPECT_NE(t.find("was cancelled"), std::string::npos) << t;
}

}  // namespace
}  // namespace vnk_lib
