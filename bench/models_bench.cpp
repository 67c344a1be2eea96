// vnk_models::open on a 100 MB model: plain megabytes per second.
#include <benchmark/benchmark.h>

#include <random>

#include "vnk_models/codec.hpp"
#include "vnk_models/models.hpp"

namespace {

// Times opening a model that the benchmark itself has packed. The blob lives at namespace scope
// because EmbeddedModel is given the plain function blob, which cannot capture a local, so it must
// be filled before open is called.
vnk_models::Bytes g_blob;
std::span<const std::uint8_t> blob() { return g_blob; }

// Float weights, like a network's: random mantissas compress little.
vnk_models::Bytes weights(std::size_t bytes) {
  std::vector<float> w(bytes / 4);
  std::mt19937 rng(3);
  std::normal_distribution<float> dist(0.0f, 0.05f);
  for (float& v : w) v = dist(rng);
  const auto* p = reinterpret_cast<const std::uint8_t*>(w.data());
  return vnk_models::Bytes(p, p + w.size() * 4);
}

void BM_OpenHundredMegabyteModel(benchmark::State& state) {
  const vnk_models::Bytes plain = weights(100'000'000);
  const vnk_models::Nonce nonce{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
  // Compression comes first because enciphered bytes no longer compress. The nonce used here must
  // be the one stored in the model below.
  g_blob = vnk_models::deflate_raw(plain);
  vnk_models::chacha20_xor(g_blob, vnk_models::model_key(), nonce);
  const vnk_models::EmbeddedModel model{blob, nonce, "bench"};
  for (auto _ : state) {
    auto bytes = vnk_models::open(model);
    benchmark::DoNotOptimize(bytes.data());
  }
  // Counts plain bytes, not the smaller packed ones.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
  state.counters["enciphered_MB"] = static_cast<double>(g_blob.size()) / 1e6;
}
BENCHMARK(BM_OpenHundredMegabyteModel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
