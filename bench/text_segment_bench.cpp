// Khmer normalization and CRF word segmentation throughput, over 1 MB of
// Khmer news text (the gold sentences of ../shared/data/km/prompts.tsv with
// their word spaces removed, repeated). Segmentation runs line by line with
// the project's trained Khmer model, and with the real CRFsuite model
// vi-ws.crfsuite, which knows none of the attribute names (look-ups only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zelto/crf.hpp"
#include "zelto/text/normalize.hpp"
#include "zelto/text/segment.hpp"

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

void segment_lines(benchmark::State& state, std::vector<std::uint8_t> model) {
  const std::string& text = megabyte_of_khmer();
  if (text.empty()) {
    state.SkipWithError("../shared/data/km/prompts.tsv is missing");
    return;
  }
  auto segmenter = zelto::text::segment::Segmenter::create(std::move(model));
  if (!segmenter) {
    state.SkipWithError(segmenter.error().text().c_str());
    return;
  }
  std::vector<std::string_view> lines;
  std::size_t clusters = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(std::string_view(text).substr(start, end - start));
    clusters += zelto::text::segment::clusters(lines.back()).size();
    start = end + 1;
  }
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(segmenter->segment(line));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * clusters));
  state.counters["clusters"] = static_cast<double>(clusters);
}

std::vector<std::uint8_t> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The project's own trained Khmer model (models/data/crf.crfsuite).
void BM_SegmentKhmerModel(benchmark::State& state) {
  segment_lines(state, file_bytes(VNK_SOURCE_DIR "/models/data/crf.crfsuite"));
}
BENCHMARK(BM_SegmentKhmerModel)->Unit(benchmark::kMillisecond);

// The real CRFsuite model knows none of the Khmer names: look-ups only.
void BM_SegmentWithViWsModel(benchmark::State& state) {
  segment_lines(state, file_bytes(VNK_SHARED_DATA "/crfsuite/vi-ws.crfsuite"));
}
BENCHMARK(BM_SegmentWithViWsModel)->Unit(benchmark::kMillisecond);

}  // namespace
