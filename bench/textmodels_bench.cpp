// Loading the embedded text models as the program does on first use: open
// (decipher and inflate) and parse. Counters give the plain and enciphered
// sizes. Each benchmark is skipped when this build has no such model.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

#include "vnk_models/models.hpp"
#include "zelto/crf.hpp"
#include "zelto/text/g2p.hpp"

namespace {

using zelto::text::g2p::G2p;

// Sizes of one model, or false when the build lacks it.
bool sizes(benchmark::State& state, const vnk_models::EmbeddedModel& model) {
  try {
    const std::size_t plain = vnk_models::open(model).size();
    state.counters["plain_MB"] = static_cast<double>(plain) / 1e6;
    state.counters["embedded_MB"] = static_cast<double>(model.accessor().size()) / 1e6;
    return true;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
}

void BM_LoadLexicon(benchmark::State& state) {
  if (!sizes(state, vnk_models::LEXICON)) return;
  for (auto _ : state) {
    const G2p g2p = G2p::with_model(vnk_models::lexicon(), nullptr);
    benchmark::DoNotOptimize(g2p.lexicon_size());
  }
}
BENCHMARK(BM_LoadLexicon)->Unit(benchmark::kMillisecond);

void BM_LoadG2pTransducer(benchmark::State& state) {
  if (!sizes(state, vnk_models::G2P)) return;
  for (auto _ : state) {
    auto model = G2p::open_bytes(vnk_models::g2p());
    if (!model) {
      state.SkipWithError(model.error().text().c_str());
      return;
    }
    benchmark::DoNotOptimize(model->get());
  }
}
BENCHMARK(BM_LoadG2pTransducer)->Unit(benchmark::kMillisecond);

void BM_LoadCrf(benchmark::State& state) {
  if (!sizes(state, vnk_models::CRF)) return;
  for (auto _ : state) {
    auto model = zelto::crf::Model::parse(vnk_models::crf());
    if (!model) {
      state.SkipWithError(model.error().text().c_str());
      return;
    }
    zelto::crf::Tagger tagger(std::make_shared<const zelto::crf::Model>(std::move(model).value()));
    benchmark::DoNotOptimize(&tagger);
  }
}
BENCHMARK(BM_LoadCrf)->Unit(benchmark::kMillisecond);

}  // namespace
