// The romanizer with the embedded lexicon, transducer and segmentation model:
// uncached and cached words per second, on 5,000 distinct lyric-like words
// (one to three lexicon words run together, as lyrics write them); and how
// the word cover and the guess grow with one long run of a consonant (the
// complexity fit should read N, not N^2 or N^3).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>

#include "romanize/romanizer.hpp"
#include "vnk_models/models.hpp"

namespace {

using vnk_lib::romanize::Romanizer;

struct Fixture {
  std::unique_ptr<Romanizer> romanizer;
  std::vector<std::string> words;
  std::string error;
};

std::unique_ptr<Romanizer> load() {
  const std::string lexicon = vnk_models::lexicon();
  auto model = zelto::text::g2p::G2p::open_bytes(vnk_models::g2p());
  if (!model) throw std::runtime_error(model.error().text());
  auto r = Romanizer::load(lexicon, std::move(model).value(), vnk_models::crf());
  if (!r) throw std::runtime_error(r.error().text());
  return std::move(r).value();
}

std::vector<std::string> lyric_words(std::size_t count) {
  std::vector<std::string> keys;
  const std::string lexicon = vnk_models::lexicon();
  std::size_t start = 0;
  while (start < lexicon.size()) {
    std::size_t end = lexicon.find('\n', start);
    if (end == std::string::npos) end = lexicon.size();
    const std::string line = lexicon.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && tab > 0 && static_cast<unsigned char>(line[0]) >= 0xE1) {
      keys.push_back(line.substr(0, tab));
    }
    start = end + 1;
  }
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::uniform_int_distribution<int> parts(1, 3);
  std::set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < count) {
    std::string w;
    for (int p = parts(rng); p > 0; --p) w += keys[pick(rng)];
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
}

Fixture& fixture() {
  static Fixture f = [] {
    Fixture x;
    try {
      x.romanizer = load();
      x.words = lyric_words(5000);
    } catch (const std::exception& e) {
      x.error = e.what();
    }
    return x;
  }();
  return f;
}

void BM_RomanizeUncached(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  // A fresh romanizer, so that every one of the 5,000 words is new to it.
  std::unique_ptr<Romanizer> r = load();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(r->word(f.words[i++ % f.words.size()]));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RomanizeUncached)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_RomanizeCached(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  for (const auto& w : f.words) f.romanizer->word(w);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.romanizer->word(f.words[i++ % f.words.size()]));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RomanizeCached)->Unit(benchmark::kMicrosecond);

std::string repeated(std::string_view letter, std::int64_t n) {
  std::string out;
  for (std::int64_t i = 0; i < n; ++i) out += letter;
  return out;
}

// One step of the romanizer on a run of range(0) letters.
template <class Step>
void long_run(benchmark::State& state, std::string_view letter, Step step) {
  Fixture& f = fixture();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return;
  }
  const std::string run = repeated(letter, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(step(*f.romanizer, run));
  state.SetComplexityN(state.range(0));
}

// ក: many pieces of the run are lexicon words, so the cover looks up a lot.
void BM_CoverLongRun(benchmark::State& state) {
  long_run(state, "\u1780", [](Romanizer& r, const std::string& run) { return r.cover(run); });
}
BENCHMARK(BM_CoverLongRun)->RangeMultiplier(4)->Range(256, 65536)->Complexity()->Unit(benchmark::kMillisecond);

// ខ: the run is one unlisted piece, guessed by the transducer in runs.
void BM_GuessLongRun(benchmark::State& state) {
  long_run(state, "\u1781", [](Romanizer& r, const std::string& run) { return r.guess(run); });
}
BENCHMARK(BM_GuessLongRun)->RangeMultiplier(4)->Range(256, 16384)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
