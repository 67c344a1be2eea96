/*
 * Turns audio samples and a transcript into words with start and end times. Aligner::align first
 * makes word entries from the text through normalizing, segmenting, verbalizing and pronouncing,
 * then checks the samples and runs the acoustic model. The entries' ids become one target
 * sequence, which is force-aligned to the model's frames and merged back into word spans. Spans
 * and entries are then paired by index and frames are scaled to seconds. The first stage that
 * fails ends the run, and its PipelineError kind tells which one it was.
 */
#include "zelto/pipeline.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "vnk/lines.hpp"
#include "vnk/utf8.hpp"

#include "zelto/text/normalize.hpp"
#include "zelto/text/verbalize/repeater.hpp"
#include "zelto/text/verbalize/token.hpp"
#include "zelto/vocab.hpp"

namespace zelto::pipeline {
namespace {

// Samples per second that the audio must have. Audio of 8000 samples recorded at 8000 per second
// would come out as 0.5 s long.
constexpr double kSampleRate = 16000.0;

// Blank after trimming Unicode white space from both ends.
bool blank_line(std::string_view line) {
  // An empty line has no code points to reject, so it counts as blank too.
  for (char32_t cp : vnk::utf8::decode(line)) {
    if (!u_isUWhiteSpace(static_cast<UChar32>(cp))) return false;
  }
  return true;
}

}  // namespace

std::string PipelineError::text() const {
  switch (kind) {
    case Kind::EmptyTranscript:
      return "the transcript has no pronounceable words";
    case Kind::Model:
      return model.text();
    case Kind::Align:
      return align.text();
    case Kind::WordTooLong:
      return g2p.text();
    case Kind::NotFiniteAudio:
      return "the audio holds samples that are not finite numbers";
  }
  // Reached just when kind holds no listed value. Without a default label the compiler can warn
  // when a new Kind is not handled.
  return {};
}

// Model and alignment errors convert themselves; the other kinds have no conversion of their own
// here and wrap text().
vnk::Error PipelineError::as_error() const {
  switch (kind) {
    case Kind::Model:
      return model.as_error();
    case Kind::Align:
      return align.as_error();
    case Kind::EmptyTranscript:
    case Kind::WordTooLong:
    case Kind::NotFiniteAudio:
      break;
  }
  return vnk::Error(text());
}

// The views own no characters, so the transcript's buffer must outlive the result.
std::vector<std::string_view> transcript_lines(std::string_view transcript) {
  std::vector<std::string_view> lines;
  vnk::for_each_line(transcript, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

Aligner::Aligner(model::AcousticModel acoustic, Segment segmenter, text::g2p::G2p g2p)
    : acoustic_(std::move(acoustic)), segmenter_(std::move(segmenter)), g2p_(std::move(g2p)) {}

vnk::Expected<std::vector<WordEntry>, PipelineError> Aligner::words(std::string_view transcript) {
  std::vector<WordEntry> words;
  for (std::string_view line : transcript_lines(transcript)) {
    if (blank_line(line)) continue;
    auto tokens = segmenter_(text::normalize(line));
    if (!tokens) continue;  // the line is lost; the rest still aligns
    text::verbalize::repeater::expand_tokens(*tokens);
    for (std::string& token : *tokens) {
      // The verbalized form serves the pronunciation alone; the entry keeps the token's own
      // spelling for display.
      const auto phones = g2p_.pronounce(text::verbalize::token(token));
      if (!phones) return vnk::fail(PipelineError{PipelineError::Kind::WordTooLong, {}, {}, phones.error()});
      // Two layers are told apart: a failed result has ended the call above, while an empty
      // optional means no sound and becomes an empty id list.
      std::vector<std::uint32_t> ids = *phones ? vocab::encode(**phones) : std::vector<std::uint32_t>{};
      // Each entry thus has at least one id. A silent token before the first entry has nothing to
      // join and is dropped.
      if (!ids.empty()) {
        words.push_back(WordEntry{std::move(token), std::move(ids)});
      } else if (!words.empty()) {
        words.back().text += token;  // unpronounceable: it follows the word before
      }
    }
  }
  return words;
}

vnk::Expected<Matrix, model::ModelError> Aligner::emissions(std::span<const float> samples) {
  return acoustic_.emissions(samples);
}

// Puts a separator between words and none at the ends: ids {5, 6} and {7} give 5, 6, separator, 7.
// merge_words is later handed the same separator's label.
std::vector<std::uint32_t> targets_of(std::span<const WordEntry> words) {
  std::vector<std::uint32_t> targets;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) targets.push_back(vocab::kWordSeparator);
    targets.insert(targets.end(), words[i].ids.begin(), words[i].ids.end());
  }
  return targets;
}

vnk::Expected<std::vector<align::WordSpan>, align::AlignError> align_words(
    const Matrix& emissions, std::span<const WordEntry> words) {
  const std::vector<std::uint32_t> targets = targets_of(words);
  auto path = align::forced_align(emissions, targets, vocab::kBlank);
  if (!path) return vnk::fail(path.error());
  // Labels run parallel to targets, so labels[k] names targets[k].
  std::vector<std::string> labels;
  labels.reserve(targets.size());
  for (std::uint32_t id : targets) labels.emplace_back(vocab::label(id));
  const std::string blank(vocab::label(vocab::kBlank));
  const auto segments = align::merge_repeats(*path, labels, blank);
  return align::merge_words(segments, std::string(vocab::label(vocab::kWordSeparator)), blank);
}

std::vector<Alignment> to_seconds(std::span<const align::WordSpan> spans, std::span<const WordEntry> words,
                                  std::size_t samples, std::size_t frames) {
  // Samples per frame; frames must not be zero. With 32000 samples and 100 frames r is 320, so
  // frame 50 lies at 50 * 320 / 16000 = 1.0 s.
  const double r = static_cast<double>(samples) / static_cast<double>(frames);
  auto seconds = [r](std::uint32_t frame) { return static_cast<double>(frame) * r / kSampleRate; };
  std::vector<Alignment> out;
  out.reserve(spans.size());
  double fill_start = 0.0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    Alignment a;
    a.text = i < words.size() ? words[i].text : std::string();
    a.start = seconds(spans[i].start);
    a.end = seconds(spans[i].end);
    // The fill range closes the gap up to the next word: an end of 1.0 s before a start of 1.2 s
    // gives 1.2 s, which is also the next fill_start. The max keeps fill_end from falling before
    // the word's own end if spans overlap. The last word stops at its own end, not at the end of
    // the audio.
    a.fill_end = i + 1 < spans.size() ? std::max(a.end, seconds(spans[i + 1].start)) : a.end;
    a.fill_start = fill_start;
    a.score = spans[i].score;
    fill_start = a.fill_end;
    out.push_back(std::move(a));
  }
  return out;
}

vnk::Expected<std::vector<Alignment>, PipelineError> Aligner::align(std::span<const float> samples,
                                                                    std::string_view transcript) {
  // Text comes first, so an unusable transcript is reported before the acoustic model runs.
  auto found = words(transcript);
  if (!found) return vnk::fail(std::move(found).error());
  const std::vector<WordEntry> entries = std::move(found).value();
  if (entries.empty()) return vnk::fail(PipelineError{PipelineError::Kind::EmptyTranscript, {}, {}});
  // One NaN or infinity rejects the whole clip. Empty audio passes this test and goes on to the
  // model.
  if (!std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); })) {
    return vnk::fail(PipelineError{PipelineError::Kind::NotFiniteAudio, {}, {}});
  }
  auto m = emissions(samples);
  if (!m) return vnk::fail(PipelineError{PipelineError::Kind::Model, std::move(m).error(), {}});
  auto spans = align_words(*m, entries);
  if (!spans) return vnk::fail(PipelineError{PipelineError::Kind::Align, {}, spans.error()});
  return to_seconds(*spans, entries, samples.size(), m->rows);
}

}  // namespace zelto::pipeline
