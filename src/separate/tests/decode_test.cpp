/*
 * Checks decoding from encoded bytes to stereo floats at 44.1 kHz. The inputs come from the ffmpeg
 * tool or from hand-built WAV bytes, and some are then cut, overwritten or relabelled. The checks
 * compare frame counts, levels and single samples with the known source signal, or the error kind
 * and text with the expected refusal. Decoding in one go and through a sink are also held against
 * each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "media.hpp"
#include "separate/audio.hpp"

namespace {

using separate::SeparateError;

// One second at 44.1 kHz: a 440 Hz sine, the left channel twice as loud as the right.
const std::string kStereo = "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*440*t):s=44100:d=1\"";
const std::string kVideo = "-f lavfi -i testsrc=size=32x32:rate=5:duration=1";

// Root mean square, summed in double so that long inputs lose little precision. An empty channel
// gives 0 instead of dividing by zero.
double rms(const std::vector<float>& x) {
  double sum = 0.0;
  for (float v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// For inputs that must decode. A failure is recorded with its error chain but does not stop the
// test: the caller gets an empty song, so its own length checks normally fail as well.
separate::Stereo decode_ok(std::vector<std::uint8_t> bytes) {
  auto out = separate::decode(std::move(bytes));
  if (!out) ADD_FAILURE() << out.error().as_error().chain();
  return out ? std::move(out).value() : separate::Stereo{};
}

struct Format {
  const char* name;
  std::string arguments;  // after the input
  const char* ext;
  // When false, the test allows a deviation of 2,200 frames, about 5 % of the second.
  bool exact;             // its length is declared or lossless: exactly 44,100 frames
};

TEST(Decode, EveryCommonFormatGivesStereoAt44100) {
  const std::vector<Format> formats = {
      {"MP3 with ID3", "-c:a libmp3lame -b:a 128k", "mp3", true},
      {"MP3 without ID3", "-c:a libmp3lame -b:a 128k -id3v2_version 0", "mp3", true},
      {"M4A AAC", "-c:a aac -b:a 128k", "m4a", true},
      {"M4A ALAC", "-c:a alac", "m4a", true},
      {"Ogg Vorbis", "-c:a libvorbis", "ogg", true},
      {"Ogg Opus (48 kHz)", "-c:a libopus -b:a 128k", "opus", true},
      {"WebM Opus", "-c:a libopus -b:a 128k", "webm", true},
      {"FLAC", "-c:a flac", "flac", true},
      {"WAV 16-bit", "-c:a pcm_s16le", "wav", true},
      {"WAV float", "-c:a pcm_f32le", "wav", true},
      {"WAV IMA ADPCM", "-c:a adpcm_ima_wav", "wav", false},
      {"AIFF", "-c:a pcm_s16be", "aiff", true},
      {"CAF ALAC", "-c:a alac", "caf", true},
      {"ADTS AAC", "-c:a aac -b:a 128k -f adts", "aac", false},
      {"WAV 8-bit at 22,050 Hz", "-c:a pcm_u8 -ar 22050", "wav", true},
      {"MKV 24-bit FLAC at 96 kHz", "-c:a flac -sample_fmt s32 -ar 96000", "mkv", true},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const auto bytes = media::ffmpeg(kStereo + " " + f.arguments, f.ext);
    // Confirms that the two MP3 inputs really differ in their leading tag; otherwise both cases
    // could exercise the same path unnoticed.
    if (std::string(f.name) == "MP3 with ID3") {
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "ID3");
    }
    if (std::string(f.name) == "MP3 without ID3") {
      EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 3), "ID3");
    }
    const separate::Stereo s = decode_ok(bytes);
    // Fatal, because the level comparison below means little if the channels differ in length.
    ASSERT_EQ(s.left.size(), s.right.size());
    if (f.exact) {
      EXPECT_EQ(s.frames(), 44100u);
    } else {
      EXPECT_NEAR(static_cast<double>(s.frames()), 44100.0, 2200.0);
    }
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354. The ratio of 2 also fixes the
    // channel order: swapped channels would give 0.5, and a mix to mono would give 1.
    EXPECT_NEAR(rms(s.left), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(rms(s.left) / rms(s.right), 2.0, 0.05);
  }
}

TEST(Decode, VideoTracksAreSkippedForTheFirstAudioTrack) {
  // The video is mapped first, so the decoder has to look past stream 0 to find the sine.
  const auto bytes = media::ffmpeg(kVideo + " " + kStereo + " -map 0:v -map 1:a -c:v mpeg4 -c:a aac", "mp4");
  const separate::Stereo s = decode_ok(bytes);
  EXPECT_EQ(s.frames(), 44100u);
  EXPECT_NEAR(rms(s.left) / rms(s.right), 2.0, 0.05);
}

// Renames the Matroska codec of the first `count` tracks from FLAC to one
// FFmpeg does not know: such a track carries the null codec.
std::vector<std::uint8_t> unknown_codec(std::vector<std::uint8_t> mkv, int count) {
  // The replacement has the same six bytes in length, so the sizes stored in the Matroska elements
  // around it stay valid.
  const std::string from = "A_FLAC";
  for (auto it = mkv.begin(); count > 0; --count) {
    // The search resumes at the name just overwritten, which no longer matches, and so moves on to
    // the next track. With fewer matches than count, the loop ends early.
    it = std::search(it, mkv.end(), from.begin(), from.end());
    if (it == mkv.end()) break;
    std::copy_n("A_XXXX", 6, it);
  }
  return mkv;
}

TEST(Decode, TracksWithTheNullCodecAreSkipped) {
  // First track: a constant of unknown codec; second: the usual stereo sine.
  const auto two = media::ffmpeg("-f lavfi -i \"aevalsrc=0.1|0.1:s=44100:d=1\" " + kStereo +
                                     " -map 0:a -map 1:a -c:a flac", "mkv");
  // Only the first track is renamed. Its channels are equal and would give a ratio of 1, so a
  // ratio of 2 shows that the second track was decoded.
  const separate::Stereo s = decode_ok(unknown_codec(two, 1));
  EXPECT_EQ(s.frames(), 44100u);
  EXPECT_NEAR(rms(s.left) / rms(s.right), 2.0, 0.01);

  // With both tracks renamed nothing decodable is left, and the file must be reported like one
  // that has no audio at all.
  auto none = separate::decode(unknown_codec(two, 2));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "no audio track");
}

TEST(Decode, MonoIsDuplicatedAndSurroundKeepsItsFirstTwoChannels) {
  const auto mono = decode_ok(media::ffmpeg(
      "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=0.5\" -c:a flac", "flac"));
  // Half a second at 44.1 kHz is 22,050 frames. The channels must match exactly, and the RMS bound
  // of 0.3, against about 0.354 for this sine, rules out two equal but silent channels.
  EXPECT_EQ(mono.frames(), 22050u);
  EXPECT_EQ(mono.left, mono.right);
  EXPECT_GT(rms(mono.left), 0.3);

  // Each of the six channels holds its own constant, so the output tells which were taken. A
  // downmix would blend them and miss 0.1 on the left or 0.2 on the right.
  const auto surround = decode_ok(media::ffmpeg(
      "-f lavfi -i \"aevalsrc=0.1|0.2|0.3|0.4|0.5|0.6:c=5.1:s=44100:d=0.5\" -c:a flac", "flac"));
  ASSERT_EQ(surround.frames(), 22050u);
  for (std::size_t i = 0; i < surround.frames(); i += 1000) {
    EXPECT_NEAR(surround.left[i], 0.1f, 1e-3f);
    EXPECT_NEAR(surround.right[i], 0.2f, 1e-3f);
  }
}

TEST(Decode, A44100FileIsReturnedAsDecoded) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 1234; ++i) {
    // The left channel climbs from -12,000 to 12,660 and the right falls from 0 to -1,233, so a
    // shifted frame or a channel swap changes the values, and both stay within 16 bits.
    samples.push_back(static_cast<std::int16_t>(i * 20 - 12000));
    samples.push_back(static_cast<std::int16_t>(-i));
  }
  const auto s = decode_ok(media::wav16(2, 44100, samples));
  ASSERT_EQ(s.frames(), 1234u);
  for (std::size_t i = 0; i < 1234; ++i) {
    // Exact equality is justified: a 16-bit integer fits a float's mantissa, and dividing by
    // 32,768, a power of two, adds no rounding.
    ASSERT_EQ(s.left[i], static_cast<float>(samples[2 * i]) / 32768.0f);
    ASSERT_EQ(s.right[i], static_cast<float>(samples[2 * i + 1]) / 32768.0f);
  }
}

TEST(Decode, OtherRatesAreResampledToTheirTargetLength) {
  struct Case {
    std::uint32_t rate;
    std::size_t frames, expected;
  };
  // The target is frames · 44,100 / rate, rounded down: 10 frames at 48 kHz give 9.19 and so 9,
  // and 800 at 8 kHz give 4,410. A WAV without frames must decode to an empty song, not an error.
  for (const Case& c : {Case{48000, 48000, 44100}, Case{48000, 10, 9}, Case{48000, 0, 0}, Case{8000, 800, 4410}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " frames");
    std::vector<std::int16_t> samples(c.frames, 1000);
    // The source is mono, so both output channels are checked for the resampled length.
    const auto s = decode_ok(media::wav16(1, c.rate, samples));
    EXPECT_EQ(s.left.size(), c.expected);
    EXPECT_EQ(s.right.size(), c.expected);
  }
}

// The encoder delay is removed from the front, not only the padding from the
// end: the decoded sine lines up with the one encoded (its phase at frame 0).
TEST(Decode, DeclaredDelayAndPaddingAreRemoved) {
  const std::string sine = "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*441*t)|0.5*sin(2*PI*441*t):s=44100:d=2\" ";
  for (const auto& [name, arguments, ext] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"M4A AAC", "-c:a aac -b:a 192k", "m4a"},
           {"Ogg Vorbis", "-c:a libvorbis -q:a 8", "ogg"},
           {"Ogg Opus", "-c:a libopus -b:a 192k", "opus"},
           {"MP3", "-c:a libmp3lame -b:a 192k", "mp3"}}) {
    SCOPED_TRACE(name);
    const separate::Stereo s = decode_ok(media::ffmpeg(sine + arguments, ext));
    ASSERT_EQ(s.frames(), 88200u);
    // 441 Hz: 100 frames a period. Away from both ends, each frame matches
    // the sine as encoded.
    double error = 0.0;
    // Leaves out a tenth of a second at each end, where the codecs reproduce the abrupt start and
    // stop less well.
    for (std::size_t i = 4410; i < 88200 - 4410; ++i) {
      const double want = 0.5 * std::sin(2.0 * 3.141592653589793 * static_cast<double>(i) / 100.0);
      error = std::max(error, std::abs(s.left[i] - want));
    }
    // The bound is tight enough to catch a shift of a single frame: near a zero crossing the sine
    // moves by 0.5 · 2π / 100, about 0.031, from one frame to the next.
    EXPECT_LT(error, 0.02);
  }
}

TEST(Decode, ASongLongerThanTheLimitIsRefusedEarly) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t max_frames;
    std::uint64_t least, most;  // the length the refusal names
  };
  // Ten seconds at 44.1 kHz are 441,000 frames, the length the announced FLAC case must name. Its
  // limit of 44,099 lies far below that.
  const std::string silence = "-f lavfi -i anullsrc=r=44100:cl=stereo -t 10 ";
  const std::vector<Case> cases = {
      // 1.9 MB announcing 6 h 56 min of silence at 1 kHz: 1,102,500,000
      // frames at 44.1 kHz, refused before decoding.
      {"FLAC bomb, announced", media::ffmpeg("-f lavfi -i anullsrc=r=1000:cl=stereo:nb_samples=4096 -t 25000 -c:a flac",
                                             "flac"),
       separate::kMaxFrames, 1'102'500'000, 1'102'500'000},
      {"FLAC, announced", media::ffmpeg(silence + "-c:a flac", "flac"), 44099, 441000, 441000},
      // These lengths are only guessed from the bit rate: decoding stops
      // within a packet of the limit.
      {"MP3 without a header", media::ffmpeg(silence + "-c:a libmp3lame -write_xing 0", "mp3"), 44100, 44101,
       44100 + 1152},
      {"ADTS AAC", media::ffmpeg(silence + "-c:a aac -f adts", "aac"), 44100, 44101, 44100 + 1024},
  };
  // For the guessed lengths the refusal may name anything from one frame over the limit to one
  // packet over it: 1,152 frames for MP3, 1,024 for AAC.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = separate::decode(c.bytes, c.max_frames);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, SeparateError::Kind::TooLong);
    const std::string text = out.error().text();
    const std::string head = "the song is too long to separate: ";
    // Fatal, since the number is parsed from the text right after this prefix.
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Parsing stops at the first character that is not a digit, so the words after the count do no
    // harm.
    const std::uint64_t frames = std::stoull(text.substr(head.size()));
    EXPECT_GE(frames, c.least);
    EXPECT_LE(frames, c.most);
    // Rebuilding the error from the parsed count and the limit checks the whole message, not only
    // its start.
    EXPECT_EQ(text, separate::SeparateError::too_long(frames, c.max_frames).text());
    EXPECT_NE(text.find(" frames at 44.1 kHz, at most " + std::to_string(c.max_frames)), std::string::npos);
  }
}

// The limit is inclusive: a song of exactly max_frames frames passes.
TEST(Decode, ASongAtTheLimitIsDecoded) {
  const std::string silence = "-f lavfi -i anullsrc=r=44100:cl=stereo -t 1 ";
  using Pair = std::pair<const char*, const char*>;
  for (const auto& [ext, codec] : std::vector<Pair>{{"flac", "flac"}, {"aac", "aac -f adts"}}) {
    SCOPED_TRACE(ext);
    const auto bytes = media::ffmpeg(silence + "-c:a " + codec, ext);
    // The length is measured by decoding without an explicit limit, because an ADTS stream may
    // hold more than the 44,100 frames that went into it. That result then serves as the limit.
    const std::size_t frames = decode_ok(bytes).frames();
    auto out = separate::decode(bytes, frames);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->frames(), frames);
  }
}

// Keeps every piece it is given and the length it was told to expect.
struct Pieces final : separate::StereoSink {
  separate::Stereo song;
  // A list rather than a single value, so that a test can also see how often the length was
  // announced.
  std::vector<std::uint64_t> expected;
  std::size_t pieces = 0;
  void expect(std::uint64_t frames) override { expected.push_back(frames); }
  void take(std::span<const float> left, std::span<const float> right) override {
    EXPECT_EQ(left.size(), right.size());
    // A sink is never to be handed an empty piece; the number of pieces would otherwise say
    // nothing about progress.
    EXPECT_FALSE(left.empty());
    song.left.insert(song.left.end(), left.begin(), left.end());
    song.right.insert(song.right.end(), right.begin(), right.end());
    ++pieces;
  }
};

TEST(Decode, PieceByPieceGivesTheSameSong) {
  struct Case {
    const char* name;
    std::string arguments;
    const char* ext;
    bool announced;  // stated, or guessed from the bit rate
  };
  // The text ends at "s=", and each case appends its rate. The frequency changes all the time and
  // differs between channels, so a lost, repeated or reordered piece shows up in the comparison.
  const std::string sweep = "-f lavfi -i \"aevalsrc=0.5*sin(2*PI*(100+4000*t)*t)|0.3*sin(2*PI*(50+9000*t)*t):s=";
  const std::vector<Case> cases = {
      {"FLAC at 44.1 kHz", sweep + "44100:d=2\" -c:a flac", "flac", true},
      {"MP3 at 48 kHz", sweep + "48000:d=2\" -c:a libmp3lame", "mp3", true},
      {"MKV FLAC at 96 kHz", sweep + "96000:d=2\" -c:a flac", "mkv", true},
      {"ADTS AAC at 22,050 Hz (length guessed)", sweep + "22050:d=2\" -c:a aac -f adts", "aac", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = media::ffmpeg(c.arguments, c.ext);
    const separate::Stereo whole = decode_ok(bytes);
    Pieces pieces;
    // Uses the same bytes as the decode above, so any difference comes from the delivery in pieces
    // and not from the encoder.
    auto given = separate::decode_to(bytes, pieces);
    ASSERT_TRUE(given);
    EXPECT_EQ(*given, whole.frames());
    // Shows that the song arrives bit by bit; a decoder that collected everything and delivered it
    // once would fail here.
    EXPECT_GT(pieces.pieces, 10u);
    // Compared sample for sample without tolerance, also where resampling is involved: piece
    // boundaries must leave no trace.
    EXPECT_EQ(pieces.song.left, whole.left);
    EXPECT_EQ(pieces.song.right, whole.right);
    if (c.announced) {
      // The length is to be announced once. Two seconds make 88,200 frames at 44.1 kHz, whatever
      // the source rate.
      ASSERT_EQ(pieces.expected.size(), 1u);
      EXPECT_NEAR(static_cast<double>(pieces.expected[0]), 88200.0, 4410.0);  // within 5 %
    }
  }
}

// The MP3 is at 48 kHz and so is resampled, while the AAC stays at 44.1 kHz; the limit has to hold
// on both paths.
TEST(Decode, PieceByPieceNeverGivesMoreThanTheLimit) {
  for (const auto& [ext, codec] : std::vector<std::pair<const char*, const char*>>{
           {"mp3", "libmp3lame -write_xing 0 -ar 48000"}, {"aac", "aac -f adts"}}) {
    SCOPED_TRACE(ext);
    const auto bytes = media::ffmpeg("-f lavfi -i anullsrc=r=44100:cl=stereo -t 10 -c:a " + std::string(codec), ext);
    Pieces pieces;
    auto given = separate::decode_to(bytes, pieces, 30000);
    ASSERT_FALSE(given);
    EXPECT_EQ(given.error().kind, SeparateError::Kind::TooLong);
    EXPECT_LE(pieces.song.frames(), 30000u);
    // The refusal comes only once the limit is reached, so the sink has already received audio. A
    // caller must expect a partly filled sink when decode_to fails.
    EXPECT_GT(pieces.song.frames(), 20000u);
  }
}

// Zero and negative rates count as missing; a positive one is passed through.
TEST(Decode, AMissingRateMeans44100) {
  EXPECT_EQ(separate::source_rate(0), 44100u);
  EXPECT_EQ(separate::source_rate(-1), 44100u);
  EXPECT_EQ(separate::source_rate(48000), 48000u);
}

TEST(Decode, AFileCutInHalfGivesTheAudioBeforeTheCut) {
  for (const char* ext : {"mp3", "flac", "m4a"}) {
    SCOPED_TRACE(ext);
    // The M4A keeps its index in front, so that the cut leaves it whole.
    const std::string codec = std::string(ext) == "mp3"    ? "libmp3lame"
                              : std::string(ext) == "flac" ? "flac"
                                                           : "alac -movflags +faststart";
    auto bytes = media::ffmpeg(kStereo + " -c:a " + codec, ext);
    // Half the bytes are not exactly half the audio, because headers and packet sizes vary, so the
    // accepted range is wide: 11,025 to 33,075 frames.
    bytes.resize(bytes.size() / 2);
    // The decoder must not print about the damage either. The capture starts after ffmpeg has run,
    // so the tool's own output is not counted.
    testing::internal::CaptureStderr();
    const auto s = decode_ok(bytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(s.frames(), 44100u / 4);
    EXPECT_LT(s.frames(), 44100u * 3 / 4);
  }
}

TEST(Decode, DamagedPacketsAreSkippedQuietly) {
  auto bytes = media::ffmpeg(kStereo + " -c:a libmp3lame -b:a 128k", "mp3");
  std::mt19937 random(7);
  // At 128 kbit/s the second takes about 16,000 bytes, so 1,500 damaged ones cost roughly a tenth
  // of it, and over three quarters must survive. The fixed seed gives the same damage on every
  // run.
  for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 1500; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  testing::internal::CaptureStderr();
  const auto s = decode_ok(bytes);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(s.frames(), 44100u * 3 / 4);
}

TEST(Decode, AFileWithNoGoodFrameIsEmptyNotAnError) {
  auto flac = media::ffmpeg(kStereo + " -c:a flac", "flac");
  // Past "fLaC" and the metadata blocks (last-block flag, type, 24-bit length)
  // every byte of the frames is replaced.
  std::size_t at = 4;
  // Walks the metadata blocks: four header bytes plus the big-endian length lead to the next
  // block. A first block of 34 bytes, for example, moves at from 4 to 42. The bound keeps the
  // header reads inside the file.
  for (bool last = false; !last && at + 4 <= flac.size();) {
    last = (flac[at] & 0x80) != 0;
    at += 4 + (std::size_t{flac[at + 1]} << 16 | std::size_t{flac[at + 2]} << 8 | flac[at + 3]);
  }
  // Guards the test itself: if the walk ran off the end, no frame would be overwritten.
  ASSERT_LT(at, flac.size());
  std::mt19937 random(3);
  for (std::size_t i = at; i < flac.size(); ++i) flac[i] = static_cast<std::uint8_t>(random());
  testing::internal::CaptureStderr();
  const separate::Stereo s = decode_ok(flac);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The intact metadata still describes an audio track, so decoding succeeds and yields no frames.
  // Callers have to handle an empty song as a valid result.
  EXPECT_EQ(s.frames(), 0u);
  EXPECT_TRUE(s.right.empty());
}

TEST(Decode, FilesWithoutAudioFail) {
  // Bytes from a fixed seed, so that the input cannot by chance resemble a known format on some
  // runs only.
  std::vector<std::uint8_t> noise(20000);
  std::mt19937 random(1);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    SeparateError::Kind kind;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"video only", media::ffmpeg(kVideo + " -c:v mpeg4", "mp4"), SeparateError::Kind::NoAudioTrack, "no audio track"},
      {"random bytes", noise, SeparateError::Kind::Decoder, "Invalid data found when processing input"},
      {"no bytes", {}, SeparateError::Kind::Decoder, "Invalid data found when processing input"},
  };
  // A readable file without audio and unreadable data must stay distinguishable by kind, and both
  // must fail without printing anything.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    auto out = separate::decode(c.bytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().kind, c.kind);
    EXPECT_EQ(out.error().text(), c.text);
  }
}

}  // namespace
