/*
 * Checks that Locked runs its sections one at a time, stays usable after one throws, and counts
 * nesting.
 */
#include "vnk/locked.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(Locked, ASectionThatThrowsLeavesTheValueUsable) {
  vnk::Locked<int> counter(0);
  EXPECT_THROW(counter.with([](int& v) {
    ++v;
    throw std::runtime_error("stopped");
  }), std::runtime_error);
  // The increment made before the throw stays, so this one takes 1 to 2.
  EXPECT_EQ(counter.with([](int& v) { return ++v; }), 2);
}

TEST(Locked, SerializesSections) {
  vnk::Locked<long> total(0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) total.with([](long& v) { ++v; });
    });
  }
  for (auto& th : threads) th.join();
  // 8 threads times 10000 increments; overlapping sections could lose some.
  EXPECT_EQ(total.with([](long& v) { return v; }), 80000);
}

TEST(Locked, CountsNestedSections) {
  vnk::Locked<int> a(0), b(0);
  const int before = vnk::locked_nesting_high_water();
  a.with([&](int&) { b.with([](int&) {}); });
  // Only lower bounds are checked, so a mark already above 2 passes too.
  EXPECT_GE(vnk::locked_nesting_high_water(), 2);
  EXPECT_GE(vnk::locked_nesting_high_water(), before);
}

}  // namespace
