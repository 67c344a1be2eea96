// Khmer normalization and CRF word segmentation throughput, over 1 MB of
// Khmer news text (the gold sentences of ../shared/data/km/prompts.tsv with
// their word spaces removed, repeated).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "zelto/text/normalize.hpp"

namespace {

// The sentences, one a line, without the hand-set spaces between words.
std::string khmer_lines() {
  std::ifstream in(VNK_SHARED_DATA "/km/prompts.tsv");
  std::string text, line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    for (char c : line.substr(tab + 1)) {
      if (c != ' ') text.push_back(c);
    }
    text.push_back('\n');
  }
  return text;
}

const std::string& megabyte_of_khmer() {
  static const std::string text = [] {
    const std::string lines = khmer_lines();
    std::string out;
    while (!lines.empty() && out.size() < (1u << 20)) out += lines;
    return out;
  }();
  return text;
}

void BM_NormalizeKhmerMegabyte(benchmark::State& state) {
  const std::string& text = megabyte_of_khmer();
  if (text.empty()) {
    state.SkipWithError("../shared/data/km/prompts.tsv is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(zelto::text::normalize(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NormalizeKhmerMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
