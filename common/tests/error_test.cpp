/*
 * Pins how nested errors report themselves: text() gives an error's own message, while chain()
 * joins the messages from the outermost down to the root cause.
 */
#include "vnk/error.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Error, ChainJoinsCausesWithColons) {
  vnk::Error inner("permission denied (os error 13)");
  vnk::Error middle("could not read", inner);
  vnk::Error outer("read_project failed", middle);
  EXPECT_EQ(outer.text(), "read_project failed");
  ASSERT_NE(outer.cause(), nullptr);
  EXPECT_EQ(outer.cause()->text(), "could not read");
  EXPECT_EQ(outer.chain(), "read_project failed: could not read: permission denied (os error 13)");
}

TEST(Error, WithoutCauseTheChainIsTheText) {
  vnk::Error e("no audio");
  EXPECT_EQ(e.cause(), nullptr);
  // Without a cause no separator is added.
  EXPECT_EQ(e.chain(), "no audio");
}

}  // namespace
