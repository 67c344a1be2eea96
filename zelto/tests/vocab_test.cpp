#include "zelto/vocab.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Vocab, EncodesOneIdPerCharacter) {
  using zelto::vocab::encode;
  EXPECT_EQ(encode("ka.k"), (std::vector<std::uint32_t>{9, 1, 0, 9}));
  EXPECT_EQ(encode("kx"), (std::vector<std::uint32_t>{9, 32}));
  EXPECT_EQ(encode("|"), (std::vector<std::uint32_t>{31}));
  EXPECT_EQ(encode("ʔɑŋ"), (std::vector<std::uint32_t>{30, 22, 21}));
  EXPECT_EQ(encode("[PAD]"), (std::vector<std::uint32_t>{32, 32, 32, 32, 32}));
  EXPECT_TRUE(encode("").empty());
}

TEST(Vocab, LabelsAreInIdOrder) {
  EXPECT_EQ(zelto::vocab::label(0), ".");
  EXPECT_EQ(zelto::vocab::label(31), "|");
  EXPECT_EQ(zelto::vocab::label(33), "[PAD]");
}

}  // namespace
