// Aligner::align on a 4-minute song with 400 lyric words, and its stages one
// by one: the text front end (normalize .. label ids), the acoustic model's
// emissions, forced alignment with words and seconds. Each model is the
// embedded one when this build has it, else a stand-in: the 10 MB synthetic
// transducer, a segmentation model that begins a word at every cluster, and
// the test acoustic network (which costs next to nothing: the emissions
// figure then says nothing about the real network).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "synthetic.hpp"
#include "vnk/utf8.hpp"
#include "vnk_models/models.hpp"
#include "zelto/crf.hpp"
#include "zelto/pipeline.hpp"
#include "zelto/text/segment.hpp"

namespace {

// Times the whole alignment of a song and each of its stages on the same input. Everything hangs
// on one shared Song, built on first use: it loads the models, makes lyrics from the lexicon and
// synthesizes the audio. Each loader tries the embedded model first and notes in stand_ins when it
// had to fall back. The stage benchmarks prepare the results of earlier stages outside their
// loops, and each benchmark labels its figure with the models behind it.
constexpr std::size_t kSongSeconds = 240;
constexpr std::size_t kWords = 400;
constexpr std::size_t kWordsPerLine = 8;

// The aligner is optional only so that a Song can exist before its models are loaded; song() fills
// it before anyone sees it.
struct Song {
  std::optional<zelto::pipeline::Aligner> aligner;
  std::string lyrics;
  std::vector<float> samples;
  std::string stand_ins;  // the models that are not the embedded ones
};

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Takes a std::exception from the callable as a sign that this build lacks the model. It then adds
// the name to the comma-separated list, as in "crf,g2p", and returns nullopt so that the caller
// supplies its own bytes.
template <class Fn>
auto embedded_or(Fn embedded, std::string_view name, std::string& stand_ins) -> std::optional<decltype(embedded())> {
  try {
    return embedded();
  } catch (const std::exception&) {
    stand_ins += stand_ins.empty() ? "" : ",";
    stand_ins += name;
    return std::nullopt;
  }
}

zelto::model::AcousticModel acoustic(std::string& stand_ins) {
  auto bytes = embedded_or([] { return vnk_models::acoustic(); }, "acoustic", stand_ins);
  if (!bytes) bytes = file_bytes(std::string(ZELTO_FIXTURES) + "/label34.onnx");
  auto m = zelto::model::AcousticModel::from_memory(*bytes, 4);
  if (!m) throw std::runtime_error(m.error().text());
  return std::move(m).value();
}

zelto::pipeline::Segment segmenter(std::string& stand_ins) {
  auto bytes = embedded_or([] { return vnk_models::crf(); }, "crf", stand_ins);
  if (!bytes) {  // every cluster begins a word
    zelto::crf::ModelContents contents;
    contents.labels = {"1"};
    contents.attributes = {"unused"};
    bytes = zelto::crf::write_model(contents);
  }
  auto s = zelto::text::segment::Segmenter::create(std::move(*bytes));
  if (!s) throw std::runtime_error(s.error().text());
  return zelto::pipeline::segment_with(std::move(s).value());
}

zelto::text::g2p::SharedModel g2p_model(std::string& stand_ins) {
  auto bytes = embedded_or([] { return vnk_models::g2p(); }, "g2p", stand_ins);
  if (!bytes) {
    const std::string synthetic = pemra::synthetic::transducer_bytes(10u << 20, 1);
    bytes = vnk_models::Bytes(synthetic.begin(), synthetic.end());
  }
  auto m = zelto::text::g2p::G2p::open_bytes(*bytes);
  if (!m) throw std::runtime_error(m.error().text());
  return *m;
}

// Khmer words of the lexicon, 8 to a line, and some the lexicon lacks.
std::string lyrics_from(const std::string& lexicon) {
  std::string lyrics;
  std::size_t words = 0, from = 0;
  // One word in ten comes from this list: 400 / 10 = 40 entries. Word 9 takes entry 0 and word 399
  // takes entry 39, so the index words / 10 stays in range.
  const auto absent = pemra::synthetic::words(kWords / 10, 3);
  while (words < kWords && from < lexicon.size()) {
    std::size_t end = lexicon.find('\n', from);
    if (end == std::string::npos) end = lexicon.size();
    const std::string line = lexicon.substr(from, end - from);
    from = end + 1;
    const std::size_t tab = line.find('\t');
    // 0xE1 is the first UTF-8 byte of U+1000 to U+1FFF, the range that holds the Khmer letters, so
    // entries in Latin script or digits are passed over.
    if (tab == 0 || tab == std::string::npos || static_cast<unsigned char>(line[0]) != 0xE1) continue;
    lyrics += words % 10 == 9 ? absent[words / 10] : line.substr(0, tab);
    ++words;
    // The count has already been raised, so the line breaks after words 8, 16 and so on, which
    // makes 50 lines of 400 words.
    lyrics += words % kWordsPerLine == 0 ? "\n" : " ";
  }
  return lyrics;
}

Song& song() {
  static Song s = [] {
    Song out;
    std::string lexicon;
    auto text = embedded_or([] { return vnk_models::lexicon(); }, "lexicon", out.stand_ins);
    lexicon = text.value_or("");
    // The three loaders all append to stand_ins, and C++ leaves the order of these arguments open,
    // so the names may be listed in a different order with another compiler.
    out.aligner.emplace(acoustic(out.stand_ins), segmenter(out.stand_ins),
                        zelto::text::g2p::G2p::with_model(lexicon, g2p_model(out.stand_ins)));
    out.lyrics = lyrics_from(lexicon);
    // Audio that says a random label in every frame.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> label(0, 33);
    out.samples.resize(kSongSeconds * 16000);
    // A second holds 16000 / 320 = 50 whole blocks, so 240 s make exactly 12,000 and fill_n cannot
    // run past the end. A song length that is not a whole number of blocks would break this.
    for (std::size_t i = 0; i < out.samples.size(); i += 320) {
      std::fill_n(out.samples.begin() + static_cast<std::ptrdiff_t>(i), 320, static_cast<float>(label(rng)));
    }
    return out;
  }();
  return s;
}

void label(benchmark::State& state) {
  state.SetLabel(song().stand_ins.empty() ? "embedded models" : "stand-ins: " + song().stand_ins);
}

void BM_PipelineTextFrontEnd(benchmark::State& state) {
  Song& s = song();
  std::size_t entries = 0;
  for (auto _ : state) {
    auto words = s.aligner->words(s.lyrics);
    entries = words ? words->size() : 0;
    benchmark::DoNotOptimize(words);
  }
  state.counters["word_entries"] = static_cast<double>(entries);
  // Runs the front end once more, after the timed loop, just to count the targets.
  state.counters["targets"] = static_cast<double>(zelto::pipeline::targets_of(s.aligner->words(s.lyrics).value()).size());
  label(state);
}
BENCHMARK(BM_PipelineTextFrontEnd)->Unit(benchmark::kMillisecond);

void BM_PipelineEmissions(benchmark::State& state) {
  Song& s = song();
  for (auto _ : state) {
    auto m = s.aligner->emissions(s.samples);
    benchmark::DoNotOptimize(m);
  }
  label(state);
}
BENCHMARK(BM_PipelineEmissions)->Unit(benchmark::kMillisecond);

void BM_PipelineForcedAlignment(benchmark::State& state) {
  Song& s = song();
  // Words and emissions are made once here, so that the front end and the network stay out of the
  // measured time.
  const auto words = s.aligner->words(s.lyrics).value();
  const auto m = s.aligner->emissions(s.samples);
  if (!m) {
    state.SkipWithError(m.error().text().c_str());
    return;
  }
  for (auto _ : state) {
    auto spans = zelto::pipeline::align_words(*m, words);
    if (!spans) state.SkipWithError(spans.error().text().c_str());
    auto seconds = zelto::pipeline::to_seconds(*spans, words, s.samples.size(), m->rows);
    benchmark::DoNotOptimize(seconds);
  }
  state.counters["frames"] = static_cast<double>(m->rows);
  label(state);
}
BENCHMARK(BM_PipelineForcedAlignment)->Unit(benchmark::kMillisecond);

// Starts from raw samples and lyrics on every pass, so unlike the stage benchmarks it reuses no
// result from an earlier step.
void BM_PipelineAlign(benchmark::State& state) {
  Song& s = song();
  for (auto _ : state) {
    auto words = s.aligner->align(s.samples, s.lyrics);
    if (!words) state.SkipWithError(words.error().text().c_str());
    benchmark::DoNotOptimize(words);
  }
  label(state);
}
BENCHMARK(BM_PipelineAlign)->Unit(benchmark::kMillisecond);

}  // namespace
