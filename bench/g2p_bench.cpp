// Model::phoneticize with the front end's options on 10,000 words the
// lexicon lacks (goal: at least 2,000 words/s with a transducer of ~10 MB).
//   Synthetic: a 10 MB synthetic joint trigram transducer with backoff.
//   Embedded:  the transducer of this build, over lexicon words (skipped when
//              the build has none).
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pemra/decode.hpp"
#include "synthetic.hpp"
#include "vnk/utf8.hpp"
#include "vnk_models/models.hpp"
#include "zelto/text/g2p.hpp"

namespace {

// Measures how fast words are turned into pronunciations, and how long a transducer takes to load.
// Both word benchmarks fill a Loaded with a model, its size and its words, and hand it to run,
// which holds the timed loop and the counters. The synthetic set is built once and shared, while
// the embedded one is rebuilt at each call of its benchmark, before timing starts.
constexpr std::size_t kWords = 10000;
constexpr std::size_t kTenMegabytes = 10u << 20;

struct Loaded {
  std::shared_ptr<const pemra::decode::Model> model;
  std::size_t bytes = 0;
  std::vector<std::string> words;
};

const Loaded& synthetic() {
  // The static is filled on the first call and reused by later ones. Should the lambda throw, it
  // stays unset and the next call tries again.
  static const Loaded loaded = [] {
    const std::string bytes = pemra::synthetic::transducer_bytes(kTenMegabytes, 1);
    auto m = zelto::text::g2p::G2p::open_bytes(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!m) throw std::runtime_error(m.error().text());
    return Loaded{*m, bytes.size(), pemra::synthetic::words(kWords, 2)};
  }();
  return loaded;
}

// Khmer lexicon words, as the transducer would see them.
std::vector<std::string> lexicon_words(const std::string& lexicon) {
  std::vector<std::string> words;
  std::size_t from = 0;
  while (from < lexicon.size() && words.size() < kWords) {
    std::size_t end = lexicon.find('\n', from);
    if (end == std::string::npos) end = lexicon.size();
    const std::string line = lexicon.substr(from, end - from);
    // After a last line without a newline this lands past the end of the text, which ends the
    // loop.
    from = end + 1;
    const std::size_t tab = line.find('\t');
    // Lines without a tab or with nothing before it hold no word, and skipping them here keeps an
    // empty key away from front() below.
    if (tab == 0 || tab == std::string::npos) continue;
    const std::u32string key = vnk::utf8::decode(line.substr(0, tab));
    // The range runs from the first Khmer consonant to the sign that stacks consonants, so words
    // that begin with a Khmer digit (from U+17E0) or a Latin letter are left out.
    if (key.front() >= 0x1780 && key.front() <= 0x17D2) words.push_back(line.substr(0, tab));
  }
  return words;
}

void run(benchmark::State& state, const Loaded& loaded) {
  const auto options = zelto::text::g2p::front_end_options();
  std::size_t decoded = 0;
  for (auto _ : state) {
    for (const std::string& w : loaded.words) {
      auto paths = loaded.model->phoneticize(w, options);
      decoded += paths.empty() ? 0 : 1;
      benchmark::DoNotOptimize(paths);
    }
  }
  state.counters["words/s"] = benchmark::Counter(
      static_cast<double>(loaded.words.size() * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["fst_MB"] = static_cast<double>(loaded.bytes) / (1 << 20);
  // Both counts grow with the passes, so the share does not depend on how many were run.
  state.counters["decoded_share"] =
      static_cast<double>(decoded) / static_cast<double>(loaded.words.size() * state.iterations());
}

void BM_PhoneticizeSynthetic10MB(benchmark::State& state) { run(state, synthetic()); }
BENCHMARK(BM_PhoneticizeSynthetic10MB)->Unit(benchmark::kMillisecond);

void BM_PhoneticizeEmbedded(benchmark::State& state) {
  Loaded loaded;
  try {
    const vnk_models::Bytes bytes = vnk_models::g2p();
    auto m = zelto::text::g2p::G2p::open_bytes(bytes);
    if (!m) throw std::runtime_error(m.error().text());
    loaded = Loaded{*m, bytes.size(), lexicon_words(vnk_models::lexicon())};
  } catch (const std::exception& e) {
    // A build without the model ends up here through the exception, and the benchmark is reported
    // as skipped instead of stopping the whole run.
    state.SkipWithError(e.what());
    for (auto _ : state) {
    }
    return;
  }
  run(state, loaded);
}
BENCHMARK(BM_PhoneticizeEmbedded)->Unit(benchmark::kMillisecond);

void BM_LoadSynthetic10MB(benchmark::State& state) {
  const std::string bytes = pemra::synthetic::transducer_bytes(kTenMegabytes, 1);
  // Each pass builds a model and frees it again, so both costs are in the figure.
  for (auto _ : state) {
    auto m = pemra::decode::Model::from_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_LoadSynthetic10MB)->Unit(benchmark::kMillisecond);

}  // namespace
