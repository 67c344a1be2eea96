// The default audio models as the program runs them: building the sessions,
// acoustic emissions for a minute of 16 kHz audio on 4 threads (goal: at most
// 0.02 s per second of audio), and separating a minute of stereo 44.1 kHz.
// "x_realtime" is seconds of audio processed per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "separate/separator.hpp"
#include "vnk_models/models.hpp"
#include "zelto/model.hpp"

namespace {

// Times model loading apart from model use, for the acoustic model and for the separator. The two
// helpers that load a model throw when it does not open, so no pass measures a model that failed
// to load. The minute-long benchmarks load the model and build their synthetic audio before the
// timed loop, then run the same input on every pass.
constexpr double kSeconds = 60.0;

// Sums a 220 Hz tone whose loudness swings between 0 and full 3 times a second, a steady 660 Hz
// tone and light noise. The seed changes only the noise, so two calls with different seeds share
// their tones.
std::vector<float> song(std::size_t n, double rate, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> noise(0.0f, 0.02f);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    out[i] = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * 220 * t) *
                                    (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t)) +
                                0.1 * std::sin(2 * std::numbers::pi * 660 * t)) +
             noise(rng);
  }
  return out;
}

zelto::model::AcousticModel acoustic(const vnk_models::Bytes& bytes) {
  auto m = zelto::model::AcousticModel::from_memory(bytes, 4);
  if (!m) throw std::runtime_error(m.error().text());
  return std::move(*m);
}

void BM_AcousticSession(benchmark::State& state) {
  // The bytes are fetched once, outside the loop, so a pass times only the building and freeing of
  // the session.
  const auto bytes = vnk_models::acoustic();
  for (auto _ : state) benchmark::DoNotOptimize(acoustic(bytes));
  state.counters["model_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_AcousticSession)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AcousticEmissionsMinute(benchmark::State& state) {
  auto model = acoustic(vnk_models::acoustic());
  const auto samples = song(static_cast<std::size_t>(kSeconds * 16000), 16000, 1);
  (void)model.emissions(samples);  // the first runs are slow
  for (auto _ : state) {
    auto m = model.emissions(samples);
    if (!m) state.SkipWithError(m.error().text().c_str());
    benchmark::DoNotOptimize(m);
  }
  // kIsRate divides the total seconds of audio by the elapsed time: 10 passes in 5 s give 600 / 5
  // = 120. The goal of 0.02 s per second of audio reads here as at least 50.
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The rate needs wall time, since by default the library counts the CPU time of the main thread
// and would miss work done on other threads.
BENCHMARK(BM_AcousticEmissionsMinute)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

separate::Separator separator() {
  auto s = separate::Separator::load(vnk_models::separator());
  if (!s) throw std::runtime_error(s.error().text());
  return std::move(*s);
}

void BM_SeparatorLoad(benchmark::State& state) {
  // The model bytes are fetched inside the helper, so their cost is part of each pass here.
  for (auto _ : state) benchmark::DoNotOptimize(separator());
}
BENCHMARK(BM_SeparatorLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SeparateMinute(benchmark::State& state) {
  auto sep = separator();
  const auto n = static_cast<std::size_t>(kSeconds * 44100);
  const separate::Stereo mix{song(n, 44100, 2), song(n, 44100, 3)};
  std::atomic<bool> cancel{false};
  for (auto _ : state) {
    auto stems = sep.separate(mix, cancel, [](float) {});
    if (!stems) state.SkipWithError(stems.error().text().c_str());
    benchmark::DoNotOptimize(stems);
  }
  state.counters["x_realtime"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeparateMinute)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
