// Word segmentation beside ICU's dictionary word break, on the same 10 MB of
// Khmer text: the news sentences of ../shared/data/km/prompts.tsv without
// their hand-set word spaces, one a line, repeated. Both report bytes per
// second; ICU walks the whole text in one UTF-8 UText, our Segmenter takes it
// line by line as the aligner does (and, for comparison, in one call).
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zelto/text/segment.hpp"

namespace {

// Measures two word breakers over one shared text, which is built on first use and then kept for
// the life of the process. ICU counts boundaries in a single walk, while the two Segmenter
// benchmarks pass their own way of feeding the text to a common routine that loads the model and
// reports the results. Text and model are prepared before the timed loops, so only breaking is
// measured.
constexpr std::size_t kTextBytes = 10u << 20;

const std::string& ten_megabytes() {
  static const std::string text = [] {
    std::ifstream in(VNK_SHARED_DATA "/km/prompts.tsv");
    std::string lines, line;
    while (std::getline(in, line)) {
      const auto tab = line.find('\t');
      if (tab == std::string::npos) continue;
      std::string sentence = line.substr(tab + 1);
      sentence.erase(std::remove(sentence.begin(), sentence.end(), ' '), sentence.end());
      lines += sentence + '\n';
    }
    // Whole copies are appended until the size reaches kTextBytes, so the result may run over by
    // less than one copy, but no sentence is cut. The emptiness test keeps a missing file from
    // looping forever.
    std::string out;
    while (!lines.empty() && out.size() < kTextBytes) out += lines;
    return out;
  }();
  return text;
}

// The views point into text, which must outlive them; the static string does.
std::vector<std::string_view> lines_of(const std::string& text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    // A last line without a line feed ends at the text's size: "ab\nc" gives "ab", then "c" with
    // end 4, and start 5 stops the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void BM_IcuWordBreak10MB(benchmark::State& state) {
  const std::string& text = ten_megabytes();
  if (text.empty()) return state.SkipWithError("../shared/data/km/prompts.tsv is missing");
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale("km"), status));
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
  // One check covers both calls, since ICU functions do nothing when handed a status that already
  // failed.
  if (U_FAILURE(status)) return state.SkipWithError(u_errorName(status));
  std::size_t breaks = 0;
  for (auto _ : state) {
    words->setText(ut, status);
    breaks = 0;
    // first() returns the start of the text, which is counted too, so breaks is the number of
    // boundaries and not of words.
    for (std::int32_t b = words->first(); b != icu::BreakIterator::DONE; b = words->next()) ++breaks;
  }
  utext_close(ut);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["breaks"] = static_cast<double>(breaks);
}
BENCHMARK(BM_IcuWordBreak10MB)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> khmer_model() {
  std::ifstream in(VNK_SOURCE_DIR "/models/data/crf.crfsuite", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// run returns the word count of one full pass. It replaces the previous count instead of adding to
// it, so the counter does not grow with the number of iterations.
template <class Run>
void segment_10mb(benchmark::State& state, Run run) {
  const std::string& text = ten_megabytes();
  if (text.empty()) return state.SkipWithError("../shared/data/km/prompts.tsv is missing");
  auto segmenter = zelto::text::segment::Segmenter::create(khmer_model());
  if (!segmenter) return state.SkipWithError(segmenter.error().text().c_str());
  std::size_t words = 0;
  for (auto _ : state) words = run(*segmenter, text);
  // Line feeds count as bytes here even when run leaves them out, which keeps the rates on the
  // same base.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["words"] = static_cast<double>(words);
}

// The lines are cut before timing starts, so the loop pays only for the segment calls; the lambda
// ignores the text it is given.
void BM_SegmentLines10MB(benchmark::State& state) {
  const std::vector<std::string_view> lines = lines_of(ten_megabytes());
  segment_10mb(state, [&](zelto::text::segment::Segmenter& s, const std::string&) {
    std::size_t words = 0;
    for (std::string_view line : lines) words += s.segment(line)->size();
    return words;
  });
}
BENCHMARK(BM_SegmentLines10MB)->Unit(benchmark::kMillisecond);

void BM_SegmentWhole10MB(benchmark::State& state) {
  segment_10mb(state, [](zelto::text::segment::Segmenter& s, const std::string& text) {
    return s.segment(text)->size();
  });
}
BENCHMARK(BM_SegmentWhole10MB)->Unit(benchmark::kMillisecond);

}  // namespace
