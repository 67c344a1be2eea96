#include <gtest/gtest.h>

#include "../src/quit.hpp"

namespace vnk_shell {
namespace {

using Step = QuitHandshake::Step;

TEST(QuitHandshake, AListeningPageIsAskedOnceAndItsAnswerEndsTheApp) {
  QuitHandshake q;
  EXPECT_FALSE(q.ending());
  EXPECT_EQ(q.request(true), Step::ask_page);
  EXPECT_FALSE(q.ending());  // the window stays while the page writes
  EXPECT_EQ(q.request(true), Step::keep_waiting);
  EXPECT_TRUE(q.settle());
  EXPECT_TRUE(q.ending());
  EXPECT_FALSE(q.settle());  // the bound passing afterwards ends nothing twice
  EXPECT_EQ(q.request(true), Step::quit_now);
}

TEST(QuitHandshake, WithoutAListeningPageTheAppEndsAtOnce) {
  QuitHandshake q;
  EXPECT_EQ(q.request(false), Step::quit_now);
  EXPECT_TRUE(q.ending());
  EXPECT_FALSE(q.settle());
}

TEST(QuitHandshake, ThePageMayAskToQuitOnItsOwn) {
  QuitHandshake q;
  EXPECT_TRUE(q.settle());
  EXPECT_TRUE(q.ending());
}

}  // namespace
}  // namespace vnk_shell
