/*
 * Places a known label sequence on the frames of an emission matrix by a best-path (Viterbi)
 * search over CTC states, then folds the result into words. The stages chain by value:
 * forced_align gives one state and one log-probability per frame, merge_repeats joins frames of
 * equal state into segments with mean probabilities, and merge_words groups segments between
 * separators into scored spans. State numbering is shared by the first two stages: odd state 2i+1
 * is target i, even states are the blanks around the targets. Frame ranges are half-open
 * throughout.
 */
#include "zelto/align.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace zelto::align {

// Only TooShort reads frames and needed; the other kinds carry zeros there.
std::string AlignError::text() const {
  switch (kind) {
    case Kind::TooShort:
      return "audio is too short for the transcript: " + std::to_string(frames) + " frames < " +
             std::to_string(needed) + " required CTC states";
    case Kind::EmptyTokens:
      return "empty token sequence";
    case Kind::EmptyEmission:
      return "empty emission matrix";
  }
  return {};
}

namespace {

constexpr float kNegInf = -std::numeric_limits<float>::infinity();

// How a cell was reached from the previous frame: the state it steps back by.
enum Step : std::uint8_t { kStay = 0, kAdvance = 1, kSkip = 2 };

// CTC collapses equal neighbouring labels unless a blank parts them, so each such pair costs one
// extra frame: targets 5 5 7 give 1 here and need four frames (5, blank, 5, 7).
std::size_t adjacent_repeats(std::span<const std::uint32_t> targets) {
  std::size_t r = 0;
  for (std::size_t i = 1; i < targets.size(); ++i) r += targets[i] == targets[i - 1];
  return r;
}

// The half-open range of states [start, end) that can still lie on a complete
// path: none before the earliest state from which the rest of the targets
// still fits in the remaining frames, none beyond the farthest state reached.
class Window {
 public:
  // With exactly the needed number of frames there is none to spare for a leading blank, so the
  // path must begin on state 1.
  Window(std::span<const std::uint32_t> targets, std::size_t frames, std::size_t needed)
      : targets_(targets), frames_(frames), needed_(needed), start_(frames > needed ? 0 : 1) {}

  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }

  // Moves the window to frame t (t >= 1, in order).
  void step(std::size_t t) {
    const std::size_t L = targets_.size();
    // Once the frames left are no more than the minimum, the low edge must rise each frame: by two
    // from a label whose successor differs, otherwise by one. For two different targets and T = 3,
    // start goes 0, 1, 3.
    if (frames_ - t <= needed_) {
      const std::size_t i = start_ / 2;
      if (start_ % 2 == 1 && i + 1 < L && targets_[i] != targets_[i + 1]) ++start_;
      ++start_;
    }
    // The high edge grows at the fastest legal pace, passing over a blank only between different
    // labels; the same example gives end 2, 4, 5, where 5 is the state count.
    if (t <= needed_) {
      if (end_ % 2 == 0 && end_ < 2 * L && targets_[end_ / 2 - 1] != targets_[end_ / 2]) ++end_;
      ++end_;
    }
  }

 private:
  std::span<const std::uint32_t> targets_;
  std::size_t frames_;
  std::size_t needed_;
  std::size_t start_;
  std::size_t end_ = 2;
};

}  // namespace

// Targets must be non-empty and the matrix must have at least as many rows as the shortest legal
// path, else an error comes back before the tables are allocated. Label ids and blank index
// emission columns unchecked.
vnk::Expected<Path, AlignError> forced_align(const Matrix& emissions,
                                             std::span<const std::uint32_t> targets,
                                             std::uint32_t blank) {
  using Kind = AlignError::Kind;
  const std::size_t L = targets.size();
  const std::size_t T = emissions.rows;
  if (L == 0) return vnk::fail(AlignError{Kind::EmptyTokens, 0, 0});
  if (T == 0) return vnk::fail(AlignError{Kind::EmptyEmission, 0, 0});
  const std::size_t needed = L + adjacent_repeats(targets);
  if (T < needed) return vnk::fail(AlignError{Kind::TooShort, T, needed});

  const std::size_t S = 2 * L + 1;
  std::vector<std::uint32_t> label(S, blank);
  std::vector<std::uint8_t> can_skip(S, 0);
  for (std::size_t i = 0; i < L; ++i) {
    label[2 * i + 1] = targets[i];
    // The blank before a label may be skipped only if the previous label differs. State 1 stays
    // unskippable, which also keeps prev[s - 2] below from being read at s = 1.
    can_skip[2 * i + 1] = i > 0 && targets[i] != targets[i - 1];
  }

  // Per frame t >= 1: the first cell of its back-pointers and the window's
  // start; the window's end is start + (cells of t). Known before the pass.
  std::vector<std::size_t> first_cell(T + 1, 0);
  std::vector<std::uint32_t> window_start(T, 0);
  Window window(targets, T, needed);
  const std::size_t start0 = window.start();
  for (std::size_t t = 1; t < T; ++t) {
    window.step(t);
    window_start[t] = static_cast<std::uint32_t>(window.start());
    first_cell[t + 1] = first_cell[t] + (window.end() - window.start());
  }
  first_cell[0] = 0;  // frame 0 has no back-pointers
  // One byte per window cell in a single block, left uninitialised because the forward pass writes
  // each cell; the max covers T = 1, which has no cells.
  auto steps = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(first_cell[T], 1));

  std::vector<float> prev(S, kNegInf);
  std::vector<float> cur(S, kNegInf);
  for (std::size_t s = start0; s < 2; ++s) cur[s] = emissions.at(0, label[s]);

  for (std::size_t t = 1; t < T; ++t) {
    std::swap(prev, cur);
    const std::size_t start = window_start[t];
    const std::size_t end = start + (first_cell[t + 1] - first_cell[t]);
    // Everything this frame or the next can read outside the window is -inf.
    std::fill(cur.begin() + static_cast<std::ptrdiff_t>(start >= 2 ? start - 2 : 0),
              cur.begin() + static_cast<std::ptrdiff_t>(std::min(end + 2, S)), kNegInf);

    const float* e = emissions.row(t).data();
    std::uint8_t* cell = steps.get() + first_cell[t];  // cell of state s: cell[s - start]
    std::size_t s = start;
    // State 0 has no predecessor but itself, and handling it apart keeps s - 1 in range.
    if (s == 0) {
      cur[0] = prev[0] + e[blank];
      cell[0] = kStay;
      s = 1;
    }
    for (; s < end; ++s) {
      const float x0 = prev[s];
      const float x1 = prev[s - 1];
      const float x2 = can_skip[s] ? prev[s - 2] : kNegInf;
      float best = x0;
      std::uint8_t step = kStay;
      // A move must strictly beat both other candidates; otherwise the cell records a stay.
      if (x2 > x1 && x2 > x0) {
        best = x2;
        step = kSkip;
      } else if (x1 > x0 && x1 > x2) {
        best = x1;
        step = kAdvance;
      }
      cur[s] = best + e[label[s]];
      cell[s - start] = step;
    }
  }

  // A complete path ends on the last label or the blank after it; a tie goes to the label.
  std::size_t state = cur[2 * L] > cur[2 * L - 1] ? 2 * L : 2 * L - 1;
  Path path;
  path.states.resize(T);
  path.scores.resize(T);
  for (std::size_t t = T; t-- > 0;) {
    path.states[t] = static_cast<std::uint32_t>(state);
    path.scores[t] = emissions.at(t, label[state]);
    // Step values equal the number of states moved, so the back-pointer is subtracted directly.
    if (t > 0) state -= steps[first_cell[t] + (state - window_start[t])];
  }
  return path;
}

// labels needs one text per target, in target order. Runs are compared by state, not by text, so a
// doubled label stays two segments: states 0 1 1 2 3 give ranges [0,1), [1,3), [3,4), [4,5).
std::vector<Segment> merge_repeats(const Path& path, std::span<const std::string> labels,
                                   const std::string& blank) {
  std::vector<Segment> segments;
  const std::size_t T = path.states.size();
  std::size_t i = 0;
  while (i < T) {
    const std::uint32_t state = path.states[i];
    std::size_t j = i;
    float sum = -0.0f;
    while (j < T && path.states[j] == state) sum += std::exp(path.scores[j++]);
    segments.push_back(Segment{
        state % 2 == 1 ? labels[state / 2] : blank,
        static_cast<std::uint32_t>(i),
        static_cast<std::uint32_t>(j),
        sum / static_cast<float>(j - i),
    });
    i = j;
  }
  return segments;
}

// Blanks inside a word neither split it nor count in its score, and leading or doubled separators
// create no empty word.
std::vector<WordSpan> merge_words(std::span<const Segment> segments, const std::string& separator,
                                  const std::string& blank) {
  // Groups of segment positions, one per word.
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> current;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string& label = segments[i].label;
    if (label == blank) continue;
    if (label == separator) {
      if (!current.empty()) groups.push_back(std::move(current));
      // A moved-from vector has an unspecified state; clearing makes it reusable.
      current.clear();
      continue;
    }
    current.push_back(i);
  }
  if (!current.empty()) groups.push_back(std::move(current));

  auto is_blank = [&](std::size_t i) { return segments[i].label == blank; };
  auto midpoint = [&](std::size_t i) { return (segments[i].start + segments[i].end) / 2; };

  std::vector<WordSpan> words;
  words.reserve(groups.size());
  for (std::size_t w = 0; w < groups.size(); ++w) {
    const std::size_t f = groups[w].front();
    const std::size_t l = groups[w].back();
    WordSpan word{segments[f].start, segments[l].end, 0};
    // A bordering blank is absorbed whole at the outer edge of the first or last word, but only up
    // to its midpoint elsewhere: a blank over [12,17) ends an inner word at 14.
    if (f > 0 && is_blank(f - 1)) word.start = w == 0 ? segments[f - 1].start : midpoint(f - 1);
    if (l + 1 < segments.size() && is_blank(l + 1)) {
      word.end = w + 1 == groups.size() ? segments[l + 1].end : midpoint(l + 1);
    }
    float weighted = -0.0f;
    float length = -0.0f;
    for (std::size_t i : groups[w]) {
      const float len = static_cast<float>(segments[i].end - segments[i].start);
      weighted += segments[i].score * len;
      length += len;
    }
    // The score is a mean weighted by frames: 0.9 over one frame and 0.6 over three give 2.7 / 4 =
    // 0.675.
    word.score = length == 0 ? 0.0f : weighted / length;
    words.push_back(word);
  }
  return words;
}

}  // namespace zelto::align
