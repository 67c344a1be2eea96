/*
 * Removes or rewrites hashtags, ruled lines, brackets, quotation marks, dates, times and licence
 * plates in UTF-8 text. The passes first repair malformed input, so byte offsets refer to the
 * repaired view, which may point into the local storage and must not outlive it. Dates and times
 * are recorded as spans and applied by overwrite_spans; the other patterns replace their matches
 * directly.
 */
#include "zelto/text/verbalize/text_ops.hpp"

#include <algorithm>

#include "code_points.hpp"
#include "pattern.hpp"
#include "well_formed.hpp"

namespace zelto::text::verbalize::text_ops {
namespace {

using detail::Match;
using detail::Pattern;

constexpr std::string_view kSeparator = "▁";

// The two date patterns: D is a Khmer digit or any Unicode decimal digit.
const Pattern& re_date_year_first() {
  static const Pattern RE(
      R"(([\x{17e0}-\x{17e9}\d]{4})([/-])([\x{17e0}-\x{17e9}\d]{2})([/-])([\x{17e0}-\x{17e9}\d]{2}))");
  return RE;
}

const Pattern& re_date_day_first() {
  static const Pattern RE(
      R"(([\x{17e0}-\x{17e9}\d]{2})([/-])([\x{17e0}-\x{17e9}\d]{2})([/-])([\x{17e0}-\x{17e9}\d]{4}))");
  return RE;
}

// Each character of text on its own, joined with single spaces.
std::string spaced(std::string_view text) {
  std::string out;
  detail::each_code_point(text, [&](char32_t, std::string_view bytes) {
    if (!out.empty()) out += ' ';
    out += bytes;
  });
  return out;
}

// The number part of a licence plate (four or more digits).
std::string plate_number(std::string_view digits) {
  // Works on code points because a Khmer digit takes three bytes. Four equal digits in a row give
  // SQUARE_WORD and that digit once, as 7777 does; otherwise kSeparator follows the second digit,
  // so 1234 becomes 12▁34.
  std::vector<std::string_view> chars;
  detail::each_code_point(digits, [&](char32_t, std::string_view bytes) { chars.push_back(bytes); });
  for (std::size_t i = 0; i + 4 <= chars.size(); ++i) {
    if (chars[i] == chars[i + 1] && chars[i] == chars[i + 2] && chars[i] == chars[i + 3]) {
      return std::string(SQUARE_WORD) + std::string(chars[i]);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i == 2) out += kSeparator;
    out += chars[i];
  }
  return out;
}

// Records a span for every date match whose two separators agree.
void date_spans(const Pattern& re, std::string_view text, std::vector<Span>& spans) {
  re.for_each(text, [&](const Match& m) {
    // Mixed separators, as in 2024-01/05, record no span; 2024-01-05 becomes "2024 01 05".
    if (m.group(2) != m.group(4)) return;
    std::string replaced(m.group(1));
    replaced += ' ';
    replaced += m.group(3);
    replaced += ' ';
    replaced += m.group(5);
    spans.push_back({m.start(), m.end(), std::move(replaced)});
  });
}

}  // namespace

std::string hashtags(std::string_view text) {
  // At least one tag character is needed, so a lone # stays, as do the spaces around a removed
  // tag.
  static const Pattern RE(R"(\#[A-Za-z0-9\x{1780}-\x{17ff}_]+)");
  std::string storage;
  text = detail::well_formed(text, storage);
  return RE.replace_all(text, [](const Match&) { return std::string(); });
}

std::string ascii_lines(std::string_view text) {
  static constexpr std::string_view kRuled = "#*,-.=_";
  std::string storage;
  text = detail::well_formed(text, storage);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (kRuled.find(c) == std::string_view::npos) {
      out.push_back(c);  // UTF-8 continuation bytes are never one of these
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) ++run;
    // Two in a row are kept, three or more disappear; a change of character starts a new run, so
    // -=- is kept.
    if (run < 3) out.append(run, c);
    i += run;
  }
  return out;
}

std::string parenthesis(std::string_view text) {
  // The surrounding whitespace belongs to the match, so "a (b) c" becomes "a c" with one space.
  // The lazy groups end at the first closing bracket, which keeps the text between two bracketed
  // parts.
  static const Pattern RE(R"(\s*\((.*?)\)\s*|\s*\[(.*?)\]\s*)");
  std::string storage;
  text = detail::well_formed(text, storage);
  return RE.replace_all(text, [](const Match&) { return std::string(" "); });
}

std::string quotings(std::string_view text) {
  static const Pattern RE(R"re([ ]*[៖«»“”"`‘’]+[ ]*)re");
  std::string storage;
  text = detail::well_formed(text, storage);
  return RE.replace_all(text, [](const Match&) { return std::string(" "); });
}

std::string date(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  std::vector<Span> spans;
  // Both patterns search the same unedited text, so their offsets share one base and can be
  // applied together.
  date_spans(re_date_year_first(), text, spans);
  date_spans(re_date_day_first(), text, spans);
  return overwrite_spans(text, std::move(spans));
}

std::string time(std::string_view text) {
  static const Pattern RE(R"(([0-9\x{17e0}-\x{17e9}]{1,2}):([0-9\x{17e0}-\x{17e9}]{2})\s?(am|pm|AM|PM)?)");
  std::string storage;
  text = detail::well_formed(text, storage);
  std::vector<Span> spans;
  RE.for_each(text, [&](const Match& m) {
    std::string replaced(m.group(1));
    replaced += ' ';
    replaced += m.group(2);
    // group(3) is empty without an am/pm mark and the loop then adds nothing; 9:30pm becomes "9
    // 30▁p▁m".
    for (char c : m.group(3)) {
      replaced += kSeparator;
      replaced += c;
    }
    spans.push_back({m.start(), m.end(), std::move(replaced)});
  });
  return overwrite_spans(text, std::move(spans));
}

std::string license_plate(std::string_view text) {
  // Each match opens with a digit run, as the start rule requires. "2AB-1234" becomes "2 A B
  // 12▁34".
  static const Pattern RE(R"(([0-9\x{17e0}-\x{17e9}]+[A-Z]+)[\- ]([0-9\x{17e0}-\x{17e9}]{4,}))",
                          detail::StartRule::outside_digit_runs);
  std::string storage;
  text = detail::well_formed(text, storage);
  return RE.replace_all(text, [](const Match& m) {
    std::string out = spaced(m.group(1));
    out += ' ';
    out += plate_number(m.group(2));
    return out;
  });
}

std::string overwrite_spans(std::string_view text, std::vector<Span> spans) {
  // Working from the last span back keeps the offsets of earlier spans valid while replacements
  // change the length. Spans with equal starts keep their recorded order.
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start > b.start; });
  std::string out(text);
  for (const Span& span : spans) {
    // Clamping keeps replace from throwing on a start past the end, and turns a span that ends
    // before it starts into an insertion.
    const std::size_t start = std::min(span.start, out.size());
    const std::size_t end = std::max(start, std::min(span.end, out.size()));
    out.replace(start, end - start, span.text);
  }
  return out;
}

}  // namespace zelto::text::verbalize::text_ops
