#include "zelto/pipeline.hpp"

#include <algorithm>
#include <utility>

#include "zelto/vocab.hpp"

namespace zelto::pipeline {
namespace {

constexpr double kSampleRate = 16000.0;

}  // namespace

std::string PipelineError::text() const {
  switch (kind) {
    case Kind::EmptyTranscript:
      return "the transcript has no pronounceable words";
    case Kind::Model:
      return model.text();
    case Kind::Align:
      return align.text();
  }
  return {};
}

vnk::Error PipelineError::as_error() const {
  switch (kind) {
    case Kind::Model:
      return model.as_error();
    case Kind::Align:
      return align.as_error();
    case Kind::EmptyTranscript:
      break;
  }
  return vnk::Error(text());
}

std::vector<std::string_view> transcript_lines(std::string_view transcript) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < transcript.size()) {
    std::size_t end = transcript.find('\n', from);
    const bool fed = end != std::string_view::npos;
    if (!fed) end = transcript.size();
    std::string_view line = transcript.substr(from, end - from);
    if (fed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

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
  std::vector<std::string> labels;
  labels.reserve(targets.size());
  for (std::uint32_t id : targets) labels.emplace_back(vocab::label(id));
  const std::string blank(vocab::label(vocab::kBlank));
  const auto segments = align::merge_repeats(*path, labels, blank);
  return align::merge_words(segments, std::string(vocab::label(vocab::kWordSeparator)), blank);
}

std::vector<Alignment> to_seconds(std::span<const align::WordSpan> spans, std::span<const WordEntry> words,
                                  std::size_t samples, std::size_t frames) {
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
    a.fill_end = i + 1 < spans.size() ? std::max(a.end, seconds(spans[i + 1].start)) : a.end;
    a.fill_start = fill_start;
    a.score = spans[i].score;
    fill_start = a.fill_end;
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace zelto::pipeline
