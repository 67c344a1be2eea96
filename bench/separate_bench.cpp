// Vocal separation speed, reported as real-time factors (seconds of work per
// second of song; the goal for everything but the network is 0.03):
// decoding a 4-minute MP3, resampling 4 minutes at 48 kHz, one chunk through
// the transforms (identity network), and a whole separation of 4 minutes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "separate/audio.hpp"
#include "separate/separator.hpp"

namespace {

// Times the steps around the separation network: decoding, resampling, transforms and WAV writing.
// The network is replaced by one that returns its input, so a whole separation shows the cost of
// the code around it. Inputs are seeded noise, or an MP3 made by ffmpeg and kept on disk, and are
// ready before the timed loop. Each benchmark ends in real_time_factor, which turns its time per
// pass into a share of the song's length.
constexpr double kSongSeconds = 240.0;

// The identity network that src/separate/tests/fixtures/make_separator_fixtures.py
// writes (identity.onnx): input "input" [B, 4, 2048, 256], output = input.
const std::uint8_t kIdentityNetwork[] = {
  0x08, 0x08, 0x3a, 0x7d, 0x0a, 0x20, 0x0a, 0x05, 0x69, 0x6e, 0x70, 0x75,
  0x74, 0x12, 0x0d, 0x61, 0x63, 0x63, 0x6f, 0x6d, 0x70, 0x61, 0x6e, 0x69,
  0x6d, 0x65, 0x6e, 0x74, 0x22, 0x08, 0x49, 0x64, 0x65, 0x6e, 0x74, 0x69,
  0x74, 0x79, 0x12, 0x09, 0x73, 0x65, 0x70, 0x61, 0x72, 0x61, 0x74, 0x6f,
  0x72, 0x5a, 0x22, 0x0a, 0x05, 0x69, 0x6e, 0x70, 0x75, 0x74, 0x12, 0x19,
  0x0a, 0x17, 0x08, 0x01, 0x12, 0x13, 0x0a, 0x03, 0x12, 0x01, 0x42, 0x0a,
  0x02, 0x08, 0x04, 0x0a, 0x03, 0x08, 0x80, 0x10, 0x0a, 0x03, 0x08, 0x80,
  0x02, 0x62, 0x2a, 0x0a, 0x0d, 0x61, 0x63, 0x63, 0x6f, 0x6d, 0x70, 0x61,
  0x6e, 0x69, 0x6d, 0x65, 0x6e, 0x74, 0x12, 0x19, 0x0a, 0x17, 0x08, 0x01,
  0x12, 0x13, 0x0a, 0x03, 0x12, 0x01, 0x42, 0x0a, 0x02, 0x08, 0x04, 0x0a,
  0x03, 0x08, 0x80, 0x10, 0x0a, 0x03, 0x08, 0x80, 0x02, 0x42, 0x04, 0x0a,
  0x00, 0x10, 0x11
};

separate::Separator identity_separator() {
  auto s = separate::Separator::load(kIdentityNetwork);
  if (!s) throw std::runtime_error(s.error().text());
  return std::move(s).value();
}

// One generator feeds both channels in turn, so left and right differ, yet each call with the same
// length gives the same audio.
separate::Stereo noise(std::size_t n) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> u(-0.4f, 0.4f);
  separate::Stereo s;
  s.left.resize(n);
  s.right.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    s.left[i] = u(random);
    s.right[i] = u(random);
  }
  return s;
}

// A 4-minute stereo 192 kbit/s MP3 at 44.1 kHz, made once with the ffmpeg tool.
const std::vector<std::uint8_t>* song_mp3() {
  static const std::vector<std::uint8_t> bytes = [] {
    const auto dir = std::filesystem::temp_directory_path() / "vnk-separate-bench";
    std::filesystem::create_directories(dir);
    const auto file = dir / "song.mp3";
    // The file stays in the temporary directory, so later runs of the program find it and need no
    // ffmpeg. To change the song, the old file must be removed first.
    if (!std::filesystem::exists(file)) {
      const std::string command =
          "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
          "\"aevalsrc=0.3*sin(2*PI*440*t)+0.1*random(0)|0.3*sin(2*PI*660*t)+0.1*random(1):s=44100:d=240\" "
          "-c:a libmp3lame -b:a 192k '" + (dir / "part.mp3").string() + "'";
      // An empty vector stands for failure, and the decoding benchmark checks for it and skips.
      if (std::system(command.c_str()) != 0) return std::vector<std::uint8_t>{};
      // The encoder writes to another name and the file gets its final one only after success. An
      // interrupted run therefore leaves no partial song.mp3 that the check above would accept,
      // and -y lets the next run overwrite the leftover part.
      std::filesystem::rename(dir / "part.mp3", file);
    }
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return &bytes;
}

// Seconds of work per second of song.
void real_time_factor(benchmark::State& state, double song_seconds) {
  // The first flag multiplies by the passes and divides by the time; kInvert then turns the result
  // over. A pass of 4.8 s on 240 s of song gives 4.8 / 240 = 0.02, and the goal of 0.03 allows 7.2
  // s. Smaller is better, the reverse of the counter with the same name in
  // bench/audio_models_bench.cpp.
  state.counters["x_realtime"] = benchmark::Counter(
      song_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DecodeMp3FourMinutes(benchmark::State& state) {
  const auto* mp3 = song_mp3();
  if (mp3->empty()) {
    state.SkipWithError("ffmpeg could not make the test song");
    return;
  }
  for (auto _ : state) {
    auto audio = separate::decode(*mp3);
    if (!audio) state.SkipWithError(audio.error().text().c_str());
    benchmark::DoNotOptimize(audio);
  }
  real_time_factor(state, kSongSeconds);
}
// Wall time is what the factor needs; the default, CPU time of the main thread, would leave out
// work on other threads.
BENCHMARK(BM_DecodeMp3FourMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResampleFourMinutesAt48k(benchmark::State& state) {
  // 48000 * 240 gives 11,520,000 samples per channel, made before timing starts.
  const separate::Stereo song = noise(static_cast<std::size_t>(48000 * kSongSeconds));
  for (auto _ : state) {
    auto out = separate::resample_to_output(song, 48000);
    benchmark::DoNotOptimize(out);
  }
  real_time_factor(state, kSongSeconds);
}
BENCHMARK(BM_ResampleFourMinutesAt48k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One chunk (5.9 s): analysis and synthesis of both channels around a network
// that costs next to nothing.
void BM_TransformOneChunk(benchmark::State& state) {
  separate::Separator separator = identity_separator();
  const separate::Stereo chunk = noise(separate::Separator::kChunkLen);
  for (auto _ : state) {
    auto out = separator.run(chunk.left, chunk.right, 1);
    benchmark::DoNotOptimize(out);
  }
  // The song length here is that of the single chunk, so the factor can be compared with those of
  // the four-minute benchmarks.
  real_time_factor(state, static_cast<double>(separate::Separator::kChunkLen) / 44100.0);
}
BENCHMARK(BM_TransformOneChunk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeparateFourMinutesIdentity(benchmark::State& state) {
  separate::Separator separator = identity_separator();
  const separate::Stereo song = noise(static_cast<std::size_t>(44100 * kSongSeconds));
  // Nothing sets this flag, so no pass is asked to stop early.
  const std::atomic<bool> cancel{false};
  for (auto _ : state) {
    auto stems = separator.separate(song, cancel, nullptr);
    benchmark::DoNotOptimize(stems);
  }
  real_time_factor(state, kSongSeconds);
}
BENCHMARK(BM_SeparateFourMinutesIdentity)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeWavFourMinutes(benchmark::State& state) {
  const separate::Stereo song = noise(static_cast<std::size_t>(44100 * kSongSeconds));
  for (auto _ : state) {
    auto wav = separate::encode_wav(song.left, song.right);
    benchmark::DoNotOptimize(wav);
  }
  real_time_factor(state, kSongSeconds);
}
BENCHMARK(BM_EncodeWavFourMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
