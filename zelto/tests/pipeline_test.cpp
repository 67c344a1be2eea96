// The alignment pipeline: the Aligner end to end on synthetic recordings,
// then its steps after the text side (targets, word spans, seconds).
#include "zelto/pipeline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "zelto/crf.hpp"
#include "zelto/text/segment.hpp"
#include "zelto/vocab.hpp"

namespace {

using zelto::pipeline::Aligner;
using zelto::pipeline::Alignment;
using zelto::pipeline::WordEntry;
using Ids = std::vector<std::uint32_t>;

// Each frame of the test recordings is a run of this many equal samples, so the sample that picks
// the frame's label is right wherever a frame starts on a multiple of 320.
constexpr std::size_t kHop = 320;

// A file that cannot be opened gives an empty vector, not an error; the failure then shows up
// where the bytes are loaded as a model.
std::vector<std::uint8_t> fixture_bytes(const char* name) {
  std::ifstream in(std::string(ZELTO_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Audio whose frames say the given labels ("_" is the blank), one a frame:
// the test network makes label c the best of a frame whose first sample is c.
std::vector<float> recording(const std::vector<std::string>& frames, std::size_t extra_samples = 0) {
  std::vector<float> samples;
  for (const std::string& label : frames) {
    // at(0) takes the first id only, so a label in the list stands for one token; a label that
    // encodes to nothing throws here instead of shifting the later frames.
    const std::uint32_t id = label == "_" ? zelto::vocab::kBlank : zelto::vocab::encode(label).at(0);
    samples.insert(samples.end(), kHop, static_cast<float>(id));
  }
  // Fewer than kHop extra samples add no frame but still count in samples.size(). That is how a
  // test makes the measured samples per frame differ from 320.
  samples.insert(samples.end(), extra_samples, static_cast<float>(zelto::vocab::kBlank));
  return samples;
}

// The vector comes in by value, so one recording can serve several cases, each with its own bad
// sample. An index past the end throws.
std::vector<float> with_sample(std::vector<float> samples, std::size_t at, float value) {
  samples.at(at) = value;
  return samples;
}

// Throws on failure because the ASSERT macros of gtest return without a value and so cannot be
// used in a function that returns one.
zelto::model::AcousticModel label_network() {
  auto m = zelto::model::AcousticModel::from_memory(fixture_bytes("label34.onnx"), 1);
  if (!m) throw std::runtime_error(m.error().text());
  return std::move(m).value();
}

// Words end at spaces; each space is a token of its own.
std::optional<std::vector<std::string>> split_at_spaces(std::string_view line) {
  // Only the ASCII space splits. "ka ma" gives "ka", " ", "ma", and joining the tokens gives the
  // line back, which lets the tests check that spaces end up in the text of a word.
  std::vector<std::string> tokens;
  std::string word;
  for (char c : line) {
    if (c != ' ') {
      word += c;
      continue;
    }
    // Two spaces in a row, or one at the start, leave no word to push; without the check an empty
    // token would appear between them.
    if (!word.empty()) tokens.push_back(word);
    word.clear();
    tokens.emplace_back(" ");
  }
  // The last word has no space after it to trigger the push in the loop.
  if (!word.empty()) tokens.push_back(word);
  return tokens;
}

// Latin words pronounce through the lexicon, ក and ា through the test
// transducer; 25 is spoken ម្ភៃប្រាំ.
constexpr const char* kLexicon =
    "ka\tka\n"
    "ma\tma\n"
    "split\tk|a\n"
    "ម្ភៃប្រាំ\tm.pej.pram\n";

// Builds the whole chain from fixtures: segmenter, lexicon with transducer, and label network.
// Each test makes its own, so nothing carries over from one test to the next.
Aligner aligner() {
  auto g2p_model = zelto::text::g2p::G2p::open_bytes(fixture_bytes("g2p_small.fst"));
  if (!g2p_model) throw std::runtime_error(g2p_model.error().text());
  // A line holding "fail" cannot be segmented.
  auto segment = [](std::string_view line) -> std::optional<std::vector<std::string>> {
    // Stands in for a segmenter failure that depends on the line, so that a test can fail one line
    // of a transcript and keep its neighbours.
    if (line.find("fail") != std::string_view::npos) return std::nullopt;
    return split_at_spaces(line);
  };
  return Aligner(label_network(), segment, zelto::text::g2p::G2p::with_model(kLexicon, *g2p_model));
}

std::vector<std::string> texts(const std::vector<Alignment>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

TEST(Aligner, TimesTheWordsOfASyntheticRecording) {
  Aligner a = aligner();
  // frames: 0-1 blank, 2-3 k, 4-5 a, 6 |, 7 blank, 8-9 m, 10-11 a, 12-13
  // blank, and 100 samples that make no frame.
  const auto samples = recording({"_", "_", "k", "k", "a", "a", "|", "_", "m", "m", "a", "a", "_", "_"}, 100);
  const auto words = a.align(samples, "ka\nma");
  ASSERT_TRUE(words) << words.error().text();
  ASSERT_EQ(words->size(), 2u);
  EXPECT_EQ(texts(*words), (std::vector<std::string>{"ka", "ma"}));
  const Alignment& w0 = (*words)[0];
  const Alignment& w1 = (*words)[1];
  // 14 * 320 + 100 = 4580 samples over 14 frames is about 327.14 a frame. The first word then ends
  // at 6 * 327.14 / 16000 = 0.1227 s, and the last at 4580 / 16000 = 0.28625 s, the true end of
  // the audio; a fixed 320 would stop at 0.28 s.
  const double r = static_cast<double>(samples.size()) / 14;  // measured samples per frame
  EXPECT_DOUBLE_EQ(w0.start, 0.0);             // the leading blank belongs to the first word
  EXPECT_DOUBLE_EQ(w0.end, 6 * r / 16000);
  EXPECT_DOUBLE_EQ(w1.start, 7 * r / 16000);   // midpoint of the blank 7-8
  EXPECT_DOUBLE_EQ(w1.end, 14 * r / 16000);    // the trailing blank belongs to the last word
  EXPECT_DOUBLE_EQ(w0.fill_start, 0.0);
  // Here the next start, 7 * r / 16000 = 0.1431 s, is later than the word's own end of 0.1227 s,
  // so the fill times close the gap that the separator frame leaves.
  EXPECT_DOUBLE_EQ(w0.fill_end, w1.start);     // the later of its end and the next start
  EXPECT_DOUBLE_EQ(w1.fill_start, w0.fill_end);
  EXPECT_DOUBLE_EQ(w1.fill_end, w1.end);
  EXPECT_GT(w0.score, 0.99f);
  EXPECT_LE(w1.score, 1.0f);
}

TEST(Aligner, TextSideBuildsWordEntries) {
  Aligner a = aligner();
  struct Case {
    const char* what;
    const char* transcript;
    std::vector<std::string> texts;
  };
  // A token without a pronunciation joins the text of the word before it, even across a line
  // break: "ka", then "!" and " ", gives "ka! ". With no word before it, it is dropped, as in "!
  // ka ma". Lines of nothing but white space add nothing to the word before them.
  const Case cases[] = {
      {"two lines", "ka\nma", {"ka", "ma"}},
      {"CR LF and blank lines", "\r\n  \nka\r\n\u3000\t\nma\r\n", {"ka", "ma"}},
      {"a mark starting a line after words", "ka\n! ma", {"ka! ", "ma"}},
      {"an unpronounceable first token", "! ka ma", {"ka ", "ma"}},
      {"a number stays one word", "25 ka", {"25 ", "ka"}},
      {"Khmer through the transducer", "កា", {"កា"}},
      {"a line that cannot be segmented is lost", "ka\nfail ma\nma", {"ka", "ma"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    const auto words = a.words(c.transcript);
    ASSERT_TRUE(words) << c.what;
    for (const auto& w : *words) got.push_back(w.text);
    EXPECT_EQ(got, c.texts) << c.what;
  }
  // The result of words() is a temporary, so the entries are taken by value; a reference into it
  // would dangle after this statement.
  const auto entries = *a.words("ka\nma 25");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].ids, (Ids{9, 1}));
  // "25" is read as a Khmer number word first, and the lexicon then gives the pronunciation of
  // that word.
  EXPECT_EQ(entries[2].ids, zelto::vocab::encode("m.pej.pram"));
  // Lines only separate tokens: nothing extra at the line break.
  EXPECT_EQ(zelto::pipeline::targets_of(std::span(entries).first(2)), (Ids{9, 1, 31, 11, 1}));
}

// Segments like text::Segmenter: a value or an error, and needs exclusive use.
struct CountingSegmenter {
  int calls = 0;
  // Not const, because it changes calls. The test calls it through a const Segment, so
  // segment_with has to hold its segmenter in a way that still allows changes.
  vnk::Expected<std::vector<std::string>, std::string> segment(std::string_view line) {
    ++calls;
    // Fails only when the whole line is "fail". Every other line gets a "!" token after it, which
    // has no pronunciation and so ends up in the word's text.
    if (line == "fail") return vnk::fail(std::string("tagger failed"));
    return std::vector<std::string>{std::string(line), "!"};
  }
};

TEST(Aligner, RunsASegmenterItOwns) {
  // The segmenter is a temporary, so the callable must own it: it is used long after this
  // statement ends.
  const zelto::pipeline::Segment segment = zelto::pipeline::segment_with(CountingSegmenter{});
  EXPECT_EQ(segment("ka"), (std::vector<std::string>{"ka", "!"}));
  // The error text "tagger failed" is not passed on; the pipeline learns only that the line has no
  // tokens.
  EXPECT_EQ(segment("fail"), std::nullopt);
  auto g2p_model = zelto::text::g2p::G2p::open_bytes(fixture_bytes("g2p_small.fst"));
  ASSERT_TRUE(g2p_model);
  Aligner a(label_network(), segment, zelto::text::g2p::G2p::with_model(kLexicon, *g2p_model));
  // The failed middle line is skipped and the lines around it keep their words, so a segmenter
  // error costs one line and not the transcript.
  const auto words = *a.words("ka\nfail\nma");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "ka!");
  EXPECT_EQ(words[1].text, "ma!");
}

TEST(Aligner, WithTheWordSegmenter) {
  // A segmentation model whose only label is "1": every cluster begins a word.
  zelto::crf::ModelContents contents;
  contents.labels = {"1"};
  // No feature has this name, so no weight takes part and the single label decides everything.
  contents.attributes = {"unused"};
  auto segmenter = zelto::text::segment::Segmenter::create(zelto::crf::write_model(contents));
  ASSERT_TRUE(segmenter) << segmenter.error().text();
  auto g2p_model = zelto::text::g2p::G2p::open_bytes(fixture_bytes("g2p_small.fst"));
  ASSERT_TRUE(g2p_model);
  Aligner a(label_network(), zelto::pipeline::segment_with(std::move(segmenter).value()),
            zelto::text::g2p::G2p::with_model(kLexicon, *g2p_model));
  std::vector<std::string> got;
  // The segmenter splits at every cluster, yet the space and the mark are not words of their own:
  // they have no pronunciation and join the word before, as in "ខា ! ". The space before the
  // line's end does not matter to "ma", since the break itself adds no text.
  const auto segmented = a.words("ka ma\nកាខា ! 25");
  ASSERT_TRUE(segmented);
  for (const auto& w : *segmented) got.push_back(w.text);
  EXPECT_EQ(got, (std::vector<std::string>{"ka ", "ma", "កា", "ខា ! ", "25"}));
  const auto samples = recording({"_", "_", "k", "k", "a", "a", "|", "_", "m", "m", "a", "a", "_", "_"});
  const auto words = a.align(samples, "ka ma");
  ASSERT_TRUE(words) << words.error().text();
  EXPECT_EQ(texts(*words), (std::vector<std::string>{"ka ", "ma"}));
}

TEST(Aligner, ErrorsAndTheirTexts) {
  Aligner a = aligner();
  const auto ka = recording({"_", "k", "a", "_"});
  using Kind = zelto::pipeline::PipelineError::Kind;
  struct Case {
    const char* what;
    std::vector<float> samples;
    const char* transcript;
    Kind kind;
    std::string text;
  };
  const std::string empty = "the transcript has no pronounceable words";
  const std::string not_finite = "the audio holds samples that are not finite numbers";
  // The cases keep only a pointer to the transcript, so this string needs a name and must live as
  // long as they do.
  const std::string long_word = "ka " + std::string(300, 'y') + " ma";  // the text side fails first
  // Two words "ka ma" need k, a, |, m, a, five states, and one frame cannot hold them. 100 samples
  // are less than a frame, so the network yields no rows at all. The NaN sits at sample 2, which
  // is not the one that picks the frame's label, so the check has to look at all samples and not
  // at what the network makes of them.
  const Case cases[] = {
      {"empty", ka, "", Kind::EmptyTranscript, empty},
      {"blank lines", ka, "\n  \n\t\n", Kind::EmptyTranscript, empty},
      {"marks only, no audio", {}, "!? ...", Kind::EmptyTranscript, empty},  // the text side fails first
      {"no audio", {}, "ka", Kind::Model, "no audio"},
      {"too short", recording({"k"}), "ka ma", Kind::Align,
       "audio is too short for the transcript: 1 frames < 5 required CTC states"},
      {"shorter than a frame", std::vector<float>(100, 0.0f), "ka", Kind::Align, "empty emission matrix"},
      {"a word too long to pronounce", {}, long_word.c_str(), Kind::WordTooLong,
       "the word \"yyyyyyyyyyyyyyyyyyyyyyyy\u2026\" is too long to pronounce (300 letters; the most is 256)"},
      {"a NaN sample", with_sample(ka, 2, std::nanf("")), "ka", Kind::NotFiniteAudio, not_finite},
      {"an infinite sample", with_sample(ka, 0, -INFINITY), "ka", Kind::NotFiniteAudio, not_finite},
  };
  // The same aligner runs every failing case in turn, so the call after the loop also shows that
  // no failure leaves something behind in it.
  for (const Case& c : cases) {
    const auto r = a.align(c.samples, c.transcript);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().kind, c.kind) << c.what;
    EXPECT_EQ(r.error().as_error().chain(), c.text) << c.what;
  }
  // A failed call leaves the aligner as it was.
  const auto again = a.align(ka, "ka");
  ASSERT_TRUE(again) << again.error().text();
  EXPECT_EQ(texts(*again), (std::vector<std::string>{"ka"}));
}

TEST(Aligner, ASeparatorInsideAPronunciationShiftsThePairing) {
  Aligner a = aligner();
  // "split" is pronounced k|a: two spans, so "ka" pairs with the second span
  // and the last span has no word.
  const auto samples = recording({"_", "k", "|", "a", "_", "|", "_", "k", "a", "_"});
  // The targets are k | a | k a, which the separators cut into three spans for two word entries.
  // Pairing goes by position, so the text "ka" gets the times of the lone a, and the span that
  // really says k a has an empty text.
  const auto words = a.align(samples, "split ka");
  ASSERT_TRUE(words) << words.error().text();
  EXPECT_EQ(texts(*words), (std::vector<std::string>{"split ", "ka", ""}));
}

// The other tests rest on this one: if the network does not say the labels that recording()
// writes, their expected times mean nothing.
TEST(PipelineSteps, LabelNetworkSaysTheFramesItIsGiven) {
  auto network = label_network();
  const auto m = network.emissions(recording({"_", "k", "a", "|", "ʔ", "."}));
  ASSERT_TRUE(m) << m.error().text();
  ASSERT_EQ(m->rows, 6u);
  const Ids expected = {33, 9, 1, 31, 30, 0};
  for (std::size_t t = 0; t < m->rows; ++t) {
    const auto row = m->row(t);
    EXPECT_EQ(static_cast<std::uint32_t>(std::max_element(row.begin(), row.end()) - row.begin()), expected[t]);
    // As log probabilities, values above -0.01 mean a probability above 0.99, which is why the
    // word scores can be expected to pass 0.99.
    EXPECT_GT(row[expected[t]], -0.01f);
  }
}

// One separator goes between neighbours, none before the first word or after the last, so a single
// entry gives its ids alone and an empty list gives no lone separator.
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
  // Spans are half-open frame ranges, [0, 6) and [7, 14). Frame 6 is the separator and belongs to
  // neither word.
  const auto spans = zelto::pipeline::align_words(*m, entries);
  ASSERT_TRUE(spans) << spans.error().text();
  ASSERT_EQ(spans->size(), 2u);
  EXPECT_EQ((*spans)[0].start, 0u);  // the leading blank belongs to the first word
  EXPECT_EQ((*spans)[0].end, 6u);
  EXPECT_EQ((*spans)[1].start, 7u);  // the blank 7-8 is shared at its midpoint
  EXPECT_EQ((*spans)[1].end, 14u);   // the trailing blank belongs to the last word
  EXPECT_GT((*spans)[0].score, 0.99f);

  // Takes the sample count and the row count, not a frame length, since only their quotient
  // spreads the leftover 100 samples over the frames. The times match those of the end-to-end test
  // on the same recording.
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
  // Two frames against the five states k, a, |, m, a: the network accepts the audio, and the error
  // comes from the alignment step and keeps its text.
  const auto m = network.emissions(recording({"k", "a"}));
  ASSERT_TRUE(m);
  const auto spans = zelto::pipeline::align_words(*m, entries);
  ASSERT_FALSE(spans);
  EXPECT_EQ(spans.error().text(), "audio is too short for the transcript: 2 frames < 5 required CTC states");
}

TEST(PipelineSteps, ToSecondsMultipliesBeforeDividing) {
  const std::vector<zelto::align::WordSpan> spans = {{10, 20, 0.5f}, {30, 40, 0.25f}, {45, 50, 1.0f}};
  const std::vector<WordEntry> entries = {{"a", {1}}, {"b", {2}}};
  // 32000 / 99 is about 323.23 samples a frame, so frame 10 starts at about 0.20202 s; a frame
  // length of 320 would give exactly 0.2. The comparisons are exact, without the tolerance of
  // EXPECT_DOUBLE_EQ, so a change in the order of the arithmetic can fail them.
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
  // At 160 samples a frame the first span ends at 0.2 s and the second starts at 0.1 s. The later
  // time wins, so the second word's fill_start lies after its own start and the fill ranges still
  // do not overlap.
  const auto o = zelto::pipeline::to_seconds(overlap, entries, 1600, 10);
  EXPECT_EQ(o[0].fill_end, o[0].end);
  EXPECT_EQ(o[1].fill_start, o[0].end);
}

TEST(PipelineSteps, TranscriptLines) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\nb"), (V{"a", "b"}));
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\r\nb\r\n"), (V{"a", "b"}));
  // A carriage return is cut off only in front of a line feed, so the one that ends the text
  // stays. A blank line is kept as an empty view, while a line feed at the very end opens no
  // further line.
  EXPECT_EQ(zelto::pipeline::transcript_lines("a\n\nb\r"), (V{"a", "", "b\r"}));
  EXPECT_TRUE(zelto::pipeline::transcript_lines("").empty());
}

TEST(PipelineSteps, ErrorTexts) {
  using zelto::pipeline::PipelineError;
  PipelineError empty{PipelineError::Kind::EmptyTranscript, {}, {}};
  EXPECT_EQ(empty.as_error().chain(), "the transcript has no pronounceable words");
  // kind decides which nested error supplies the text; the other is left at its defaults.
  PipelineError model{PipelineError::Kind::Model, {zelto::model::ModelError::Kind::Ort, 0, "bad input"}, {}};
  EXPECT_EQ(model.text(), "onnxruntime: bad input");
  // chain() adds the cause after the text, and the text of a model error already ends in that
  // cause, so "bad input" appears twice.
  EXPECT_EQ(model.as_error().chain(), "onnxruntime: bad input: bad input");
  PipelineError align{PipelineError::Kind::Align, {}, {zelto::align::AlignError::Kind::EmptyTokens, 0, 0}};
  EXPECT_EQ(align.as_error().chain(), "empty token sequence");
}

}  // namespace
