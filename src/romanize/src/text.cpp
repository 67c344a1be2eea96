// Brings equivalent Khmer spellings to one form, classifies characters, and reads a lexicon whose
// keys are in that form and whose values are split into phones. Lookups therefore have to pass
// their word through canonical first. The width macro must come before pcre2.h, which uses it to
// select the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "romanize/text.hpp"

#include <pcre2.h>

#include <array>
#include <memory>

#include "romanize/spelling.hpp"
#include "vnk/lines.hpp"
#include "vnk/utf8.hpp"

namespace vnk_lib::romanize {
namespace {

// from must not be empty, or replace_all would match without advancing.
struct Rule {
  std::u32string_view from;
  std::u32string_view to;
};

// Order matters, since each rule works on the result of the one before. If the bare U+17B2 rule
// ran before the one for U+17B2 U+17D2 U+1799, the U+17D2 would be left behind.
constexpr std::array<Rule, 6> kCanonicalRules = {{
    {U"\u17D2\u178A", U"\u17D2\u178F"},
    {U"\u17C6\u17BB", U"\u17BB\u17C6"},
    {U"\u17B2\u17D2\u1799", U"\u17A2\u17C4\u1799"},
    {U"\u17B1\u17D2\u1799", U"\u17A2\u17C4\u1799"},
    {U"\u17B2", U"\u17A2\u17C4"},
    {U"\u17B3", U"\u17A2\u17C5"},
}};

// Replaces every occurrence, left to right, without overlaps.
std::u32string replace_all(const std::u32string& text, const Rule& rule) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, rule.from.size(), rule.from) == 0) {
      out += rule.to;
      i += rule.from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Whether any rule can apply: each pattern holds DA (U+178A), NIKAHIT
// (U+17C6) or one of U+17B1..U+17B3, in UTF-8 E1 9E 8A, E1 9F 86, E1 9E B1..B3.
bool has_khmer_rule_chars(std::string_view text) {
  // A cheap byte scan that spares most decoding work when no rule can apply. A new rule without
  // one of these characters would need this test extended.
  for (std::size_t i = text.find('\xE1'); i != std::string_view::npos && i + 2 < text.size();
       i = text.find('\xE1', i + 1)) {
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b1 == 0x9E && (b2 == 0x8A || (b2 >= 0xB1 && b2 <= 0xB3))) return true;
    if (b1 == 0x9F && b2 == 0x86) return true;
  }
  return false;
}

// \p{Alphabetic}, compiled once and shared.
struct AlphabeticPattern {
  pcre2_code* code = nullptr;
  AlphabeticPattern() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("\\p{Alphabetic}"), PCRE2_ZERO_TERMINATED,
                         PCRE2_UTF | PCRE2_UCP | PCRE2_ANCHORED, &error, &offset, nullptr);
    if (code != nullptr) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  }
  ~AlphabeticPattern() { pcre2_code_free(code); }
};

bool is_alphabetic(char32_t c) {
  static const AlphabeticPattern pattern;
  // A match writes into this block, so each thread has its own, while the compiled pattern is only
  // read.
  thread_local std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create(1, nullptr), pcre2_match_data_free);
  std::string one;
  vnk::utf8::append(one, c);
  return pcre2_match(pattern.code, reinterpret_cast<PCRE2_SPTR>(one.data()), one.size(), 0,
                     PCRE2_NO_UTF_CHECK, data.get(), nullptr) >= 0;
}

}  // namespace

std::string canonical(std::string_view text) {
  if (!has_khmer_rule_chars(text)) return std::string(text);
  std::u32string cps = vnk::utf8::decode(text);
  for (const Rule& rule : kCanonicalRules) cps = replace_all(cps, rule);
  return vnk::utf8::encode(cps);
}

// Wider than its name: beyond ASCII it accepts any alphabetic character outside the Khmer block,
// Cyrillic included. Surrogates and values past U+10FFFF are turned away first, because
// is_alphabetic skips the UTF check.
bool is_latin_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c >= 0x1780 && c <= 0x17FF) return false;
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return is_alphabetic(c);
}

// Leaves out Khmer punctuation, the repetition sign U+17D7 and the digits.
bool is_khmer_run_char(char32_t c) { return (c >= 0x1780 && c <= 0x17D3) || c == 0x17DD; }

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

Lexicon read_lexicon(std::string_view text) {
  Lexicon lexicon;
  lexicon.reserve(70000);
  vnk::for_each_line(text, [&](std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    // The first line for a word wins, and spellings that differ only by a canonical rule count as
    // the same word.
    const auto [entry, inserted] = lexicon.try_emplace(canonical(line.substr(0, tab)));
    if (inserted) entry->second = split_phones(line.substr(tab + 1));
  });
  return lexicon;
}

}  // namespace vnk_lib::romanize
