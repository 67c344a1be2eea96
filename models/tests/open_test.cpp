/*
 * Runs the model store on blobs made in memory. store() enciphers a DEFLATE stream into g_blob,
 * kModel's accessor hands that out, and open() deciphers and inflates it; panic_text() turns a
 * refusal into a comparable string. Tests that open kModel share g_blob, so each must call store()
 * first. The lexicon check is tested directly on bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vnk/error.hpp"
#include "vnk_models/codec.hpp"
#include "vnk_models/models.hpp"
#include "vnk_models/text.hpp"

namespace {

using vnk_models::Bytes;

// The blob a test model's accessor yields.
Bytes g_blob;
// EmbeddedModel holds a plain function pointer, which cannot carry state; hence the global blob. A
// span taken before store() replaces the blob must not be used afterwards.
std::span<const std::uint8_t> test_blob() { return g_blob; }

constexpr vnk_models::Nonce kNonce{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const vnk_models::EmbeddedModel kModel{test_blob, kNonce, "test"};

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Packs a DEFLATE stream the way the build does: encipher with the key.
void store(Bytes stream, const vnk_models::Nonce& nonce = kNonce) {
  // Works on the by-value copy, so a test can store the same plain stream again under another
  // nonce.
  vnk_models::chacha20_xor(stream, vnk_models::model_key(), nonce);
  g_blob = std::move(stream);
}

std::string panic_text(const vnk_models::EmbeddedModel& model) {
  try {
    vnk_models::open(model);
  } catch (const vnk::Panic& p) {
    return p.what();
  }
  // Matches no expected message, so an unexpected success fails the comparison.
  return "(opened)";
}

TEST(Open, GivesThePlainBytesEveryTime) {
  Bytes plain(70000);
  // Multiplies, shifts, then keeps the low 8 bits: i = 1 gives 7919 >> 3 = 989, stored as 221.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  store(vnk_models::deflate_raw(plain));
  const Bytes first = vnk_models::open(kModel);
  EXPECT_EQ(first, plain);
  // A second opening would fail if deciphering had altered the blob itself.
  EXPECT_EQ(vnk_models::open(kModel), first);
}

TEST(Open, IgnoresBytesAfterTheStream) {
  Bytes stream = vnk_models::deflate_raw(bytes("model"));
  stream.insert(stream.end(), 3, 0xEE);
  store(stream);
  EXPECT_EQ(vnk_models::open(kModel), bytes("model"));
}

TEST(Open, DamagedBlobsStopTheJob) {
  const Bytes stream = vnk_models::deflate_raw(bytes(std::string(5000, 'x') + "tail"));
  store(Bytes(stream.begin(), stream.begin() + 3));
  EXPECT_EQ(panic_text(kModel), "embedded model is corrupt: incomplete deflate stream");
  store(Bytes{0x07, 0x00});
  EXPECT_EQ(panic_text(kModel), "embedded model is corrupt: corrupt deflate stream");
  // Enciphered under another nonce: the keystream is wrong, inflation fails.
  store(stream, vnk_models::Nonce{});
  // Checks only the prefix, because wrongly deciphered bytes do not settle which inflater message
  // follows.
  EXPECT_EQ(panic_text(kModel).rfind("embedded model is corrupt: ", 0), 0u);
}

std::uint8_t g_byte = 0x5a;
// Claims one byte more than the cipher's limit over a single real byte, so open() must judge by
// size alone.
std::span<const std::uint8_t> huge_blob() { return {&g_byte, vnk_models::kMaxCipherBytes + 1}; }

TEST(Open, RefusesABlobTooLongForTheCipherBeforeDecipheringAnything) {
  const vnk_models::EmbeddedModel huge{huge_blob, kNonce, "huge"};
  EXPECT_EQ(panic_text(huge), "embedded model is too large for its cipher");
  EXPECT_EQ(g_byte, 0x5a);
}

TEST(LexiconText, KeepsValidTextUnchanged) {
  // Tabs, CRLF and multi-byte characters must all survive; line endings are not normalised.
  const std::string text = "\xE1\x9E\x80\xE1\x9E\xB6\tkaa\r\nword\tw\xC9\x94\n";
  EXPECT_EQ(vnk_models::lexicon_text(bytes(text)), text);
}

TEST(LexiconText, RefusesInvalidUtf8) {
  try {
    // C0 AF is an overlong form of '/', which UTF-8 forbids.
    vnk_models::lexicon_text(bytes("ok\tphones\n\xC0\xAF\n"));
    FAIL() << "accepted invalid UTF-8";
  } catch (const vnk::Panic& p) {
    EXPECT_STREQ(p.what(), "lexicon is UTF-8");
  }
}

}  // namespace
