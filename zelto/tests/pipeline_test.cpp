// The alignment pipeline's steps after the text side: targets, forced
// alignment into word spans, and seconds.
#include "zelto/pipeline.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "zelto/vocab.hpp"

namespace {

using zelto::pipeline::Alignment;
using zelto::pipeline::WordEntry;
using Ids = std::vector<std::uint32_t>;

constexpr std::size_t kHop = 320;

std::vector<std::uint8_t> fixture_bytes(const char* name) {
  std::ifstream in(std::string(ZELTO_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Audio whose frames say the given labels ("_" is the blank), one a frame:
// the test network makes label c the best of a frame whose first sample is c.
std::vector<float> recording(const std::vector<std::string>& frames, std::size_t extra_samples = 0) {
  std::vector<float> samples;
  for (const std::string& label : frames) {
    const std::uint32_t id = label == "_" ? zelto::vocab::kBlank : zelto::vocab::encode(label).at(0);
    samples.insert(samples.end(), kHop, static_cast<float>(id));
  }
  samples.insert(samples.end(), extra_samples, static_cast<float>(zelto::vocab::kBlank));
  return samples;
}

zelto::model::AcousticModel label_network() {
  auto m = zelto::model::AcousticModel::from_memory(fixture_bytes("label34.onnx"), 1);
  if (!m) throw std::runtime_error(m.error().text());
  return std::move(m).value();
}

TEST(PipelineSteps, LabelNetworkSaysTheFramesItIsGiven) {
  auto network = label_network();
  const auto m = network.emissions(recording({"_", "k", "a", "|", "ʔ", "."}));
  ASSERT_TRUE(m) << m.error().text();
  ASSERT_EQ(m->rows, 6u);
  const Ids expected = {33, 9, 1, 31, 30, 0};
  for (std::size_t t = 0; t < m->rows; ++t) {
    const auto row = m->row(t);
    EXPECT_EQ(static_cast<std::uint32_t>(std::max_element(row.begin(), row.end()) - row.begin()), expected[t]);
    EXPECT_GT(row[expected[t]], -0.01f);
  }
}

TEST(PipelineSteps, TargetsJoinWordsWithTheSeparatorOnly) {
  const std::vector<WordEntry> entries = {{"ka", {9, 1}}, {"ma", {11, 1}}, {"k", {9}}};
  EXPECT_EQ(zelto::pipeline::targets_of(entries), (Ids{9, 1, 31, 11, 1, 31, 9}));
  EXPECT_EQ(zelto::pipeline::targets_of(std::span(entries).first(1)), (Ids{9, 1}));
  EXPECT_TRUE(zelto::pipeline::targets_of({}).empty());
}

TEST(PipelineSteps, WordsOfASyntheticRecordingInSeconds) {
  auto network = label_network();
  // frames: 0-1 blank, 2-3 k, 4-5 a, 6 |, 7 blank, 8-9 m, 10-11 a, 12-13 blank,
  // and 100 samples that make no frame.
  const auto samples = recording({"_", "_", "k", "k", "a", "a", "|", "_", "m", "m", "a", "a", "_", "_"}, 100);
  const auto m = network.emissions(samples);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows, 14u);
  const std::vector<WordEntry> entries = {{"ka", {9, 1}}, {"ma", {11, 1}}};
  const auto spans = zelto::pipeline::align_words(*m, entries);
  ASSERT_TRUE(spans) << spans.error().text();
  ASSERT_EQ(spans->size(), 2u);
  EXPECT_EQ((*spans)[0].start, 0u);  // the leading blank belongs to the first word
  EXPECT_EQ((*spans)[0].end, 6u);
  EXPECT_EQ((*spans)[1].start, 7u);  // the blank 7-8 is shared at its midpoint
  EXPECT_EQ((*spans)[1].end, 14u);   // the trailing blank belongs to the last word
  EXPECT_GT((*spans)[0].score, 0.99f);

  const auto words = zelto::pipeline::to_seconds(*spans, entries, samples.size(), m->rows);
  ASSERT_EQ(words.size(), 2u);
  const double r = static_cast<double>(samples.size()) / 14;  // measured, not 320
  EXPECT_EQ(words[0].text, "ka");
  EXPECT_EQ(words[1].text, "ma");
  EXPECT_DOUBLE_EQ(words[0].start, 0.0);
  EXPECT_DOUBLE_EQ(words[0].end, 6 * r / 16000);
  EXPECT_DOUBLE_EQ(words[1].start, 7 * r / 16000);
  EXPECT_DOUBLE_EQ(words[1].end, 14 * r / 16000);
  EXPECT_DOUBLE_EQ(words[0].fill_start, 0.0);
  EXPECT_DOUBLE_EQ(words[0].fill_end, words[1].start);
  EXPECT_DOUBLE_EQ(words[1].fill_start, words[0].fill_end);
  EXPECT_DOUBLE_EQ(words[1].fill_end, words[1].end);
}

TEST(PipelineSteps, ForcedAlignmentErrorsPassThrough) {
  auto network = label_network();
  const std::vector<WordEntry> entries = {{"ka", {9, 1}}, {"ma", {11, 1}}};
  const auto m = network.emissions(recording({"k", "a"}));
  ASSERT_TRUE(m);
  const auto spans = zelto::pipeline::align_words(*m, entries);
  ASSERT_FALSE(spans);
  EXPECT_EQ(spans.error().text(), "audio is too short for the transcript: 2 frames < 5 required CTC states");
}

TEST(PipelineSteps, ToSecondsMultipliesBeforeDividing) {
  const std::vector<zelto::align::WordSpan> spans = {{10, 20, 0.5f}, {30, 40, 0.25f}, {45, 50, 1.0f}};
  const std::vector<WordEntry> entries = {{"a", {1}}, {"b", {2}}};
  const auto out = zelto::pipeline::to_seconds(spans, entries, 32000, 99);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].start, 10 * (32000.0 / 99) / 16000);
  EXPECT_EQ(out[0].end, 20 * (32000.0 / 99) / 16000);
  EXPECT_NE(out[0].start, 0.2);
  EXPECT_EQ(out[0].fill_start, 0.0);
  EXPECT_EQ(out[0].fill_end, out[1].start);
  EXPECT_EQ(out[1].fill_start, out[0].fill_end);
  EXPECT_EQ(out[2].fill_start, out[1].fill_end);
  EXPECT_EQ(out[2].fill_end, out[2].end);
  EXPECT_EQ(out[2].text, "");  // a span beyond the last word entry
  EXPECT_EQ(out[1].score, 0.25f);
  // Overlapping spans: fill_end is the later of the two times.
  const std::vector<zelto::align::WordSpan> overlap = {{0, 20, 1.0f}, {10, 30, 1.0f}};
  const auto o = zelto::pipeline::to_seconds(overlap, entries, 1600, 10);
  EXPECT_EQ(o[0].fill_end, o[0].end);
  EXPECT_EQ(o[1].fill_start, o[0].end);
}

TEST(PipelineSteps, TranscriptLines) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\r\nb\r\n"), (V{"a", "b"}));
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\n\nb\r"), (V{"a", "", "b\r"}));
  EXPECT_TRUE(zelto::pipeline::transcript_lines("").empty());
}

TEST(PipelineSteps, ErrorTexts) {
  using zelto::pipeline::PipelineError;
  PipelineError empty{PipelineError::Kind::EmptyTranscript, {}, {}};
  EXPECT_EQ(empty.as_error().chain(), "the transcript has no pronounceable words");
  PipelineError model{PipelineError::Kind::Model, {zelto::model::ModelError::Kind::Ort, 0, "bad input"}, {}};
  EXPECT_EQ(model.text(), "onnxruntime: bad input");
  EXPECT_EQ(model.as_error().chain(), "onnxruntime: bad input: bad input");
  PipelineError align{PipelineError::Kind::Align, {}, {zelto::align::AlignError::Kind::EmptyTokens, 0, 0}};
  EXPECT_EQ(align.as_error().chain(), "empty token sequence");
}

}  // namespace
