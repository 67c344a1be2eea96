// The real subsystems behind the Engine, through the same dispatcher.
#include <gtest/gtest.h>

#include <cstring>

#include "test_host.hpp"
#include "vnk_lib/engines_module.hpp"
#include "vnk_lib/jobs.hpp"

namespace vnk_lib {
namespace {

// A 16-bit stereo 44.1 kHz WAV file of n frames.
Bytes wav(std::uint32_t frames) {
  Bytes out;
  // WAV fields are little-endian, so both helpers push the low byte first.
  auto u32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k))); };
  auto u16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Size of what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header, then
  // 4 bytes per frame.
  u32(36 + 4 * frames);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // PCM, two channels, 44100 frames a second at 4 bytes each, 16 bits per sample.
  u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(4 * frames);
  for (std::uint32_t i = 0; i < frames; ++i) { u16(static_cast<std::uint16_t>(i * 37)); u16(0); }
  return out;
}

TEST(RealBackends, DecodeAndEncodeTheStems) {
  const Backends b = Backends::real();
  auto song = b.decode(wav(1000));
  ASSERT_TRUE(song) << song.error().chain();
  EXPECT_EQ(song->frames(), 1000u);
  // Encoding gives a 44-byte header and 4 bytes per frame, 4044 in total, so the frame count
  // survives the round trip.
  EXPECT_EQ(b.encode_wav(*song).size(), 44u + 4 * 1000);
  auto junk = b.decode(Bytes{1, 2, 3});
  EXPECT_FALSE(junk);
}

// The app reaches the same backends through the engines module.
TEST(EnginesModule, ForwardsToTheRealBackends) {
  const Backends b = module_backends(VNK_ENGINES_MODULE);
  auto song = b.decode(wav(1000));
  ASSERT_TRUE(song) << song.error().chain();
  EXPECT_EQ(song->frames(), 1000u);
  EXPECT_EQ(b.encode_wav(*song).size(), 44u + 4 * 1000);
  EXPECT_FALSE(b.decode(Bytes{1, 2, 3}));
}

// Making the Backends succeeds without the module; the calls then report the failure, and the
// second pass must give the same error as the first.
TEST(EnginesModule, AMissingModuleIsEachCallsErrorAndTriedAgain) {
  const Backends b = module_backends("/nonexistent/vornaki-engines.so");
  for (int i = 0; i < 2; ++i) {
    auto g2p = b.build_g2p();
    ASSERT_FALSE(g2p);
    EXPECT_EQ(g2p.error().text(), "cannot load the engines from /nonexistent/vornaki-engines.so");
    EXPECT_NE(g2p.error().cause(), nullptr);
  }
  EXPECT_FALSE(b.build_separator());
  EXPECT_FALSE(b.decode(wav(10)));
  // encode_wav returns plain Bytes with no room for an error, so the failure surfaces as a Panic.
  EXPECT_THROW(b.encode_wav(StereoAudio{}), vnk::Panic);
}

// The directory depends on where the test runs, so just the file name is checked.
TEST(EnginesModule, PathIsBesideTheExecutableOrInstalled) {
  const std::string path = engines_module_path();
  EXPECT_TRUE(path.ends_with("/vornaki-engines.so")) << path;
}

// Passes with or without the embedded network: a rejection must name the missing model and leave
// the slot empty, and a success must have the right size.
TEST(RealBackends, SeparateThroughTheDispatcherReportsAMissingModelOrSeparates) {
  Engine engine;
  testing::RecordingHost host;
  Executor executor(1);
  Dispatcher d(engine, host, executor);
  auto reply = testing::call(d, testing::raw_request("separate", wav(100)));
  ASSERT_TRUE(reply);
  if (reply->kind == Reply::Kind::Reject) {
    // A build without the separation network stops the job, not the process.
    EXPECT_NE(reply->text.find("panicked with message \"embedded model separator is missing"), std::string::npos)
        << reply->text;
    EXPECT_FALSE(*engine.separator.lock());
  } else {
    ASSERT_EQ(reply->kind, Reply::Kind::Raw);
    // The length prefix and two WAV files of 100 frames: 4 + 2 * 444 = 892 bytes.
    EXPECT_EQ(reply->bytes.size(), 4 + 2 * (44 + 4 * 100u));
  }
}

TEST(RealBackends, AlignThroughTheDispatcherReportsAMissingModelOrAligns) {
  Engine engine;
  testing::RecordingHost host;
  Executor executor(1);
  Dispatcher d(engine, host, executor);
  std::vector<float> silence(16000, 0.0f);
  Bytes body(silence.size() * 4);
  std::memcpy(body.data(), silence.data(), body.size());
  // The header is percent-encoded because visible_header refuses bytes outside printable ASCII.
  auto reply = testing::call(d, testing::raw_request("align", body, {{"x-text", "%E1%9E%80"}}));
  ASSERT_TRUE(reply);
  if (reply->kind == Reply::Kind::Reject && reply->text.find("is missing from this build") != std::string::npos) {
    EXPECT_NE(reply->text.find("panicked with message \"embedded model"), std::string::npos) << reply->text;
    EXPECT_FALSE(*engine.aligner.lock());
  } else {
    // The models are there: the aligner is built and kept, whatever the
    // pipeline made of a second of silence.
    EXPECT_TRUE(*engine.aligner.lock()) << reply->text;
  }
}

TEST(RealBackends, RomanizeThroughTheDispatcher) {
  Engine engine;
  testing::RecordingHost host;
  Executor executor(1);
  Dispatcher d(engine, host, executor);
  // The second word is already Latin and must come back unchanged.
  auto reply = testing::call(d, testing::json_request("romanize", {{"words", {"\u1780\u17B6\u179A", "ok"}}}));
  ASSERT_TRUE(reply);
  if (reply->kind == Reply::Kind::Reject) {
    EXPECT_NE(reply->text.find("is missing from this build"), std::string::npos) << reply->text;
    return;
  }
  const Json words = Json::parse(reply->text);
  ASSERT_EQ(words.size(), 2u) << reply->text;
  EXPECT_FALSE(words[0].get<std::string>().empty());
  EXPECT_EQ(words[1], "ok");
  // Building the romanizer goes through g2p, so both set-once fields are filled afterwards.
  EXPECT_NE(engine.romanizer.get(), nullptr);
  EXPECT_NE(engine.g2p_model.get(), nullptr);
}

}  // namespace
}  // namespace vnk_lib
