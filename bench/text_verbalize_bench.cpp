// verbalize::token over lyric tokens as the aligner meets them: mostly Khmer
// words from word segmentation, some Latin words and punctuation, and a few
// numbers, dates, times, amounts and symbols. Goal: 100,000 tokens/s on one core.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "zelto/text/verbalize/token.hpp"

namespace {

// Times turning lyric tokens into their spoken form. The token list is built once before the timed
// loop, so the random draws cost the measurement nothing, and each iteration then walks the same
// list from start to end. The generator has a fixed seed, which keeps the mix equal between runs
// built with the same standard library.
std::vector<std::string> lyric_tokens(std::size_t count) {
  const std::vector<std::string> khmer = {
      "ខ្ញុំ", "ស្រលាញ់", "អូន", "បង", "ចិត្ត", "ស្នេហ៍", "យប់", "ថ្ងៃ", "នេះ", "ណាស់", "ទៅ", "មក", "ជានិច្ច", "សង្សារ",
      "ឈឺ", "ចាំ", "ឆ្ងាយ", "ភ្លៀង", "ធ្លាក់", "ក្នុង", "បេះដូង", "តែ", "ម្នាក់", "ឯង", "នឹក", "ដល់", "ពេល", "ដែល", "យើង",
      "ជួប", "គ្នា", "ទឹកភ្នែក", "ហូរ", "មិន", "ដឹង", "ថា", "ហេតុអ្វី", "សុបិន", "ពន្លឺ", "ព្រះចន្ទ", "ៗ", "ហើយ"};
  const std::vector<std::string> other = {
      "love", "baby", "oh", "yeah", ",", "!", "?", "...", "(x2)", "[Chorus]", "«", "»", "#KhmerSong", "-",
      "2024", "12:30", "7:30pm", "$5", "$12.50", "100%", "៣", "១០០០", "1st", "2A-1234", "12/05/2024", "3.14", "€5", "&"};
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<std::size_t> pick_khmer(0, khmer.size() - 1);
  std::uniform_int_distribution<std::size_t> pick_other(0, other.size() - 1);
  std::vector<std::string> tokens;
  tokens.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // kind gives 0 to 99, and the 85 values below 85 choose a Khmer word: of 10,000 tokens about
    // 8,500 are Khmer, and the rest spread over the 28 other entries, roughly 54 each.
    tokens.push_back(kind(rng) < 85 ? khmer[pick_khmer(rng)] : other[pick_other(rng)]);
  }
  return tokens;
}

void BM_VerbalizeLyricTokens(benchmark::State& state) {
  const auto tokens = lyric_tokens(10000);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& token : tokens) {
      std::string spoken = zelto::text::verbalize::token(token);
      bytes += spoken.size();
      // Without this the compiler could drop work whose result is not used.
      benchmark::DoNotOptimize(spoken);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
  // kIsRate divides the total by the measured time, so the total must cover every iteration: 3
  // iterations give 30,000 tokens.
  state.counters["tokens/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * tokens.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerbalizeLyricTokens)->Unit(benchmark::kMillisecond);

}  // namespace
