/*
 * Checks the cipher against published RFC 8439 vectors, the inflater against streams from
 * deflate_raw() and hand-made damaged ones, and the key for repeatability. XOR with zeros yields
 * the bare keystream, so the zero-filled buffers can be compared with the RFC's dumps directly,
 * once hex() has turned those into bytes. The tests share only constants and can run in any order.
 */
#include "vnk_models/codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vnk/error.hpp"

namespace {

using vnk_models::Bytes;

// Reads two digits per step. On a space, the step back and the loop's += 2 advance by one: in "6e
// 2e" the space at 2 leads to 3, where "2e" is read. A lone last digit is ignored.
Bytes hex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    if (text[i] == ' ') {
      --i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// RFC 8439, Appendix A.1, test vectors 1 and 2: all-zero key and nonce, block
// counters 0 and 1.
const char* kZeroKeyBlock0 =
    "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
    "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586";
const char* kZeroKeyBlock1 =
    "9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
    "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f";

// 128 bytes span two blocks, so this also shows the counter advancing from 0 to 1.
TEST(ChaCha20, KeystreamStartsAtBlockZero) {
  Bytes data(128, 0);
  vnk_models::chacha20_xor(data, vnk_models::Key{}, vnk_models::Nonce{});
  EXPECT_EQ(data, hex(std::string(kZeroKeyBlock0) + kZeroKeyBlock1));
}

TEST(ChaCha20, PartialLastBlockUsesTheStartOfItsKeystream) {
  // 100 bytes are one full block and the first 36 bytes of the next.
  Bytes data(100, 0);
  vnk_models::chacha20_xor(data, vnk_models::Key{}, vnk_models::Nonce{});
  const Bytes full = hex(std::string(kZeroKeyBlock0) + kZeroKeyBlock1);
  EXPECT_EQ(data, Bytes(full.begin(), full.begin() + 100));
}

// open() relies on this: it deciphers a blob in pieces and passes each piece's position divided by
// 64 as its first block.
TEST(ChaCha20, CanStartAtALaterBlock) {
  Bytes data(64, 0);
  vnk_models::chacha20_xor(data, vnk_models::Key{}, vnk_models::Nonce{}, 1);
  EXPECT_EQ(data, hex(kZeroKeyBlock1));
}

// RFC 8439, section 2.4.2: the "sunscreen" example, enciphered from block
// counter 1; block 0 is spent on 64 bytes in front of it.
TEST(ChaCha20, MatchesTheRfcSunscreenExample) {
  vnk_models::Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  const vnk_models::Nonce nonce{0, 0, 0, 0, 0, 0, 0, 0x4a, 0, 0, 0, 0};
  const std::string plain =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
      "future, sunscreen would be it.";
  // The 64 zeros use up block 0, so the 114 bytes of text begin exactly at block 1, as in the RFC.
  Bytes data(64, 0);
  data.insert(data.end(), plain.begin(), plain.end());
  vnk_models::chacha20_xor(data, key, nonce);
  const Bytes expected = hex(
      "6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
      "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
      "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
      "5af90bbf74a35be6b40b8eedf2785e42874d");
  EXPECT_EQ(Bytes(data.begin() + 64, data.end()), expected);
}

// The span claims 2^38 + 1 bytes but only one exists, so the length must be refused before any
// byte is read or written.
TEST(ChaCha20, RefusesMoreThanTwoToThe32BlocksBeforeTouchingAnything) {
  std::uint8_t byte = 0x5a;
  std::span<std::uint8_t> huge(&byte, vnk_models::kMaxCipherBytes + 1);
  EXPECT_THROW(vnk_models::chacha20_xor(huge, vnk_models::Key{}, vnk_models::Nonce{}),
               vnk::Panic);
  EXPECT_EQ(byte, 0x5a);
}

TEST(Inflate, RoundTripsAndIgnoresTrailingBytes) {
  const std::string text(100000, 'k');
  const Bytes plain(text.begin(), text.end());
  Bytes stream = vnk_models::deflate_raw(plain);
  // Shows that the run of equal bytes was really compressed, not stored. It also keeps the
  // inflater's size hint far below 100000, so the output buffer has to grow while inflating.
  EXPECT_LT(stream.size(), plain.size() / 10);
  stream.insert(stream.end(), {1, 2, 3, 4, 5});
  auto out = vnk_models::inflate_raw(stream);
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, plain);
}

// Even empty input gets a final block from deflate_raw(), so it inflates to nothing; a stream of
// zero bytes is an error instead.
TEST(Inflate, EmptyPlainBytesGiveAnEmptyResult) {
  auto out = vnk_models::inflate_raw(vnk_models::deflate_raw({}));
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->empty());
}

TEST(Inflate, ReportsDamage) {
  const std::string text = "a lexicon line\tphones\n";
  const Bytes stream = vnk_models::deflate_raw(Bytes(text.begin(), text.end()));
  struct Case {
    const char* what;
    Bytes stream;
    const char* message;
  } cases[] = {
      {"cut before the final block", Bytes(stream.begin(), stream.begin() + stream.size() / 2),
       "incomplete deflate stream"},
      {"nothing at all", Bytes{}, "incomplete deflate stream"},
      {"final block of the reserved type 3", Bytes{0x07, 0x00}, "corrupt deflate stream"},
  };
  // In the last case 0x07 is binary 111: the lowest bit marks the final block and the next two
  // give type 3, which DEFLATE reserves.
  for (const auto& c : cases) {
    auto out = vnk_models::inflate_raw(c.stream);
    ASSERT_FALSE(out) << c.what;
    EXPECT_EQ(out.error(), c.message) << c.what;
  }
}

TEST(ModelKey, IsTheSameEveryTimeAndNotAllZero) {
  // The packing tool and open() each assemble the key on their own, so blobs are readable only if
  // repeated calls agree.
  EXPECT_EQ(vnk_models::model_key(), vnk_models::model_key());
  EXPECT_NE(vnk_models::model_key(), vnk_models::Key{});
}

}  // namespace
