// forced_align on a five-minute song: 15,000 frames and 2,000 targets without
// adjacent repeats, over 34 labels.
#include <benchmark/benchmark.h>

#include <random>

#include "zelto/align.hpp"

namespace {

// Times one forced alignment and sets two memory figures beside it. The scores, from a fixed seed,
// and the cyclic targets are built before the timed loop, so a pass holds only the alignment. The
// memory figures are worked out from the sizes, not measured.
zelto::Matrix random_emissions(std::size_t frames, std::size_t labels) {
  zelto::Matrix m(frames, labels);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> score(-12.0f, 0.0f);
  for (float& v : m.data) v = score(rng);
  return m;
}

std::vector<std::uint32_t> targets_without_repeats(std::size_t count) {
  std::vector<std::uint32_t> t;
  for (std::size_t i = 0; i < count; ++i) t.push_back(static_cast<std::uint32_t>(i % 33));
  return t;
}

// Back-pointer cells the window leaves to compute: one byte each.
std::size_t cells(std::size_t T, std::size_t L) {
  std::size_t total = 0;
  std::size_t start = 0, end = 2;
  for (std::size_t t = 1; t < T; ++t) {
    // The lower edge moves only in the last L frames and the upper edge only in the first L, until
    // it reaches 2L + 1. With T = 3 and L = 1 the two counted frames give 3 + 2 = 5 cells.
    if (T - t <= L) start += start % 2 == 1 && start / 2 + 1 < L ? 2 : 1;
    if (t <= L) end += end % 2 == 0 && end < 2 * L ? 2 : 1;
    total += end - start;
  }
  return total;
}

void BM_ForcedAlignFiveMinuteSong(benchmark::State& state) {
  const std::size_t T = 15000, L = 2000;
  const zelto::Matrix m = random_emissions(T, 34);
  const auto targets = targets_without_repeats(L);
  for (auto _ : state) {
    auto path = zelto::align::forced_align(m, targets, 33);
    benchmark::DoNotOptimize(path);
  }
  const double backpointer_mb = static_cast<double>(cells(T, L)) / 1e6;
  state.counters["backpointer_MB"] = backpointer_mb;
  state.counters["naive_float_matrix_MB"] = static_cast<double>(T * (2 * L + 1) * 4) / 1e6;
}
BENCHMARK(BM_ForcedAlignFiveMinuteSong)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
