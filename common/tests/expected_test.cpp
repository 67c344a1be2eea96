/*
 * Exercises Expected with a value, an error, a move-only value and void.
 */
#include "vnk/expected.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Gives both outcomes: 8 yields 4, while 3 yields the error "odd".
vnk::Expected<int, std::string> half(int n) {
  if (n % 2 != 0) return vnk::fail(std::string("odd"));
  return n / 2;
}

TEST(Expected, HoldsAValueOrAnError) {
  auto ok = half(8);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, 4);
  auto bad = half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd");
}

TEST(Expected, MovesOnlyValuesOut) {
  vnk::Expected<std::unique_ptr<int>, std::string> e = std::make_unique<int>(7);
  // A unique_ptr cannot be copied, so value() on an rvalue has to let it be moved out.
  std::unique_ptr<int> p = std::move(e).value();
  EXPECT_EQ(*p, 7);
}

TEST(Expected, VoidCarriesOnlyTheError) {
  vnk::Expected<void, std::string> ok;
  EXPECT_TRUE(ok);
  vnk::Expected<void, std::string> bad = vnk::fail(std::string("no"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no");
}

}  // namespace
