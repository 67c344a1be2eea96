#pragma once
// The alignment pipeline: a lyrics text (lines joined by line feeds) and the
// song's 16 kHz mono samples in, one timed Alignment per pronounced word out,
// in order. The text side runs first (normalize, segment, expand repetition
// signs, verbalize, phones, label ids) and fails fast when nothing is
// pronounceable or a word is too long to pronounce; then samples that are not
// finite numbers are refused, the acoustic model scores the whole song once, CTC
// forced alignment places the words' labels, and frames become seconds.
//
// An Aligner is used by one caller at a time (the aligner lock); its G2P
// model may be shared with other threads.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "zelto/align.hpp"
#include "zelto/matrix.hpp"
#include "zelto/model.hpp"
#include "zelto/text/g2p.hpp"

namespace zelto::pipeline {

// One aligned word; times in seconds. fill_start/fill_end tile the time from
// 0 to the last word's end: each word lasts until the next one begins.
struct Alignment {
  std::string text;
  double fill_start = 0.0;
  double fill_end = 0.0;
  double start = 0.0;
  double end = 0.0;
  float score = 0.0f;
};

struct PipelineError {
  enum class Kind { EmptyTranscript, Model, Align, WordTooLong, NotFiniteAudio };
  Kind kind = Kind::EmptyTranscript;
  model::ModelError model{};  // Model
  align::AlignError align{};  // Align
  text::g2p::G2pError g2p{};  // WordTooLong

  // EmptyTranscript's and NotFiniteAudio's own texts; Model, Align and
  // WordTooLong show the inner text unchanged.
  std::string text() const;
  // The text and, for Model, the inner error's cause.
  vnk::Error as_error() const;
};

// A pronounced word of the transcript: its written text (plus any
// unpronounceable tokens after it) and its label ids.
struct WordEntry {
  std::string text;
  std::vector<std::uint32_t> ids;
};

// The word segmentation the aligner runs on each normalized line: its tokens,
// whose concatenation is the line, or nothing when segmentation failed.
using Segment = std::function<std::optional<std::vector<std::string>>(std::string_view line)>;

// A word segmenter (text::Segmenter: segment(line) gives the tokens or an
// error) as the aligner runs it; the aligner then owns it alone.
template <class Segmenter>
Segment segment_with(Segmenter segmenter) {
  auto owned = std::make_shared<Segmenter>(std::move(segmenter));
  return [owned](std::string_view line) -> std::optional<std::vector<std::string>> {
    auto tokens = owned->segment(line);
    if (!tokens) return std::nullopt;
    return std::vector<std::string>(std::move(*tokens));
  };
}

class Aligner {
 public:
  Aligner(model::AcousticModel acoustic, Segment segmenter, text::g2p::G2p g2p);

  vnk::Expected<std::vector<Alignment>, PipelineError> align(std::span<const float> samples,
                                                             std::string_view transcript);

  // The stages of align, one by one. words fails only on a word too long to
  // pronounce.
  vnk::Expected<std::vector<WordEntry>, PipelineError> words(std::string_view transcript);
  vnk::Expected<Matrix, model::ModelError> emissions(std::span<const float> samples);

 private:
  model::AcousticModel acoustic_;
  Segment segmenter_;
  text::g2p::G2p g2p_;
};

// The lines of a transcript: split at line feeds, a carriage return before a
// line feed dropped, a last line without line feed counted.
std::vector<std::string_view> transcript_lines(std::string_view transcript);

// The first word's ids, then the word separator and the next word's ids, ...
std::vector<std::uint32_t> targets_of(std::span<const WordEntry> words);

// Forced alignment of the words' targets (blank "[PAD]") merged into word
// spans of frames.
vnk::Expected<std::vector<align::WordSpan>, align::AlignError> align_words(
    const Matrix& emissions, std::span<const WordEntry> words);

// Spans in frames to Alignments in seconds, r = samples / frames samples per
// frame; spans and words are paired by position.
std::vector<Alignment> to_seconds(std::span<const align::WordSpan> spans, std::span<const WordEntry> words,
                                  std::size_t samples, std::size_t frames);

}  // namespace zelto::pipeline
