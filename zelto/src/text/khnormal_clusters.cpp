// The two consonant-cluster matchers and the shifter rule.
#include <algorithm>

#include "text/khmer_chars.hpp"
#include "zelto/text/normalize.hpp"

namespace zelto::text::khnormal {
namespace {

using namespace chars;

bool strong_letter(char32_t c) {
  return in(c, 0x1780, 0x1783) || in(c, 0x1785, 0x1788) || in(c, 0x178A, 0x178D) ||
         in(c, 0x178F, 0x1792) || in(c, 0x1795, 0x1797) || in(c, 0x179E, 0x17A0) || c == 0x17A2;
}

bool strong_cluster_consonant(char32_t c) {
  return in(c, 0x1780, 0x1793) || in(c, 0x1795, 0x17A2) || in(c, 0x17A5, 0x17B3);
}

bool nstrong_letter(char32_t c) {
  return c == 0x1780 || c == 0x1784 || c == 0x178E || c == 0x1793 || c == 0x1794 ||
         in(c, 0x1798, 0x179D) || c == 0x17A1 || in(c, 0x17A3, 0x17B3);
}

bool wide_subscript(char32_t c) {
  return in(c, 0x1780, 0x17A2) || in(c, 0x17A5, 0x17B3) || c == DOTTED_CIRCLE;
}

bool subscript_not_ro(char32_t c) {
  return in(c, 0x1780, 0x1799) || in(c, 0x179B, 0x17A2) || in(c, 0x17A5, 0x17B3);
}

// True when list holds COENG at p and a letter of the set at p + 1.
template <class Set>
bool subscript_at(std::u32string_view list, std::size_t p, Set set) {
  return p + 1 < list.size() && list[p] == COENG && set(list[p + 1]);
}

// The positions behind the base: directly, and behind a ROBAT that follows it.
template <class Fn>
void each_candidate(std::u32string_view list, std::size_t start, Fn&& fn) {
  fn(start + 1);
  if (start + 1 < list.size() && list[start + 1] == ROBAT) fn(start + 2);
}

// Ends after p and after up to two BA-cluster steps: COENG w, or COENG r
// COENG w.
void ba_steps(std::u32string_view list, std::size_t p, int steps_left, const Reporter& report) {
  report(p);
  if (steps_left == 0) return;
  if (subscript_at(list, p, wide_subscript)) ba_steps(list, p + 2, steps_left - 1, report);
  if (subscript_at(list, p, subscript_not_ro) && subscript_at(list, p + 2, wide_subscript)) {
    ba_steps(list, p + 4, steps_left - 1, report);
  }
}

bool follows_attached_u(char32_t c) {
  return in(c, I, YY) || c == OE || c == YA || c == SAMYOK_SANNYA || c == ATTHACAN;
}

// A matcher's longest match: base, ROBAT and two steps of COENG r COENG w.
constexpr std::size_t kLongestCluster = 10;

// True when a cluster of the matcher's kind, starting before end, ends at end.
bool cluster_ends_at(std::u32string_view list, Matcher matcher, std::size_t end) {
  CanEndAt reporter{end};
  const Reporter report = std::ref(reporter);
  // Starts further back than the longest match cannot reach end.
  const std::size_t first = end > kLongestCluster ? end - kLongestCluster : 0;
  for (std::size_t k = first; k < end && !reporter.found; ++k) matcher(list, k, report);
  return reporter.found;
}

}  // namespace

void strong_ends(std::u32string_view list, std::size_t start, const Reporter& report) {
  if (start >= list.size() || !strong_cluster_consonant(list[start])) return;
  const bool base_strong = strong_letter(list[start]);
  each_candidate(list, start, [&](std::size_t p) {
    bool strong = base_strong;
    if (strong) report(p);
    if (!subscript_at(list, p, strong_cluster_consonant)) return;
    strong = strong || strong_letter(list[p + 1]);
    if (strong) report(p + 2);
    if (!subscript_at(list, p + 2, strong_cluster_consonant)) return;
    strong = strong || strong_letter(list[p + 3]);
    if (strong) report(p + 4);
  });
}

void nstrong_ends(std::u32string_view list, std::size_t start, const Reporter& report) {
  if (start >= list.size()) return;
  const char32_t base = list[start];
  if (nstrong_letter(base)) {
    each_candidate(list, start, [&](std::size_t p) {
      report(p);
      if (!subscript_at(list, p, nstrong_letter)) return;
      report(p + 2);
      if (subscript_at(list, p + 2, nstrong_letter)) report(p + 4);
    });
  }
  if (base == BA) {
    each_candidate(list, start, [&](std::size_t p) { ba_steps(list, p, 2, report); });
  }
  if (wide_subscript(base)) {
    each_candidate(list, start, [&](std::size_t p) {
      const bool r_then_ba = subscript_at(list, p, subscript_not_ro) &&
                             p + 3 < list.size() && list[p + 2] == COENG && list[p + 3] == BA;
      const bool ba_then_w = p + 1 < list.size() && list[p] == COENG && list[p + 1] == BA &&
                             subscript_at(list, p + 2, wide_subscript);
      if (r_then_ba || ba_then_w) report(p + 4);
    });
  }
}

void apply_shifter(std::u32string& list, Matcher matcher, char32_t shifter) {
  const std::u32string_view view = list;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i] != U) continue;
    bool attached = cluster_ends_at(view, matcher, i);
    if (!attached && i >= 2 && in(list[i - 1], E, AU)) attached = cluster_ends_at(view, matcher, i - 1);
    if (!attached || i + 1 >= list.size()) continue;
    const char32_t next = list[i + 1];
    if (follows_attached_u(next) || (next == AA && i + 2 < list.size() && list[i + 2] == NIKAHIT)) {
      list[i] = shifter;
    }
  }
}

}  // namespace zelto::text::khnormal
