/*
 * Finds digit runs by pattern, reads them as 128-bit integers and spells them out. decimals() and
 * ordinals() replace only marks and suffixes with words and leave the digits for processor(),
 * which speaks each run through ascii_digits(), parse_i128() and cardinal(). Runs too large for an
 * integer are read digit by digit instead.
 */
#include "zelto/text/verbalize/cardinals.hpp"

#include "pattern.hpp"
#include "well_formed.hpp"

namespace zelto::text::verbalize::cardinals {
namespace {

using detail::Match;
using detail::Pattern;
using detail::StartRule;

// Khmer digits are U+17E0..U+17E9: E1 9F A0..A9 in UTF-8.
bool khmer_digit_at(std::string_view text, std::size_t i) {
  return i + 2 < text.size() && text[i] == '\xE1' && text[i + 1] == '\x9F' &&
         static_cast<unsigned char>(text[i + 2]) >= 0xA0 && static_cast<unsigned char>(text[i + 2]) <= 0xA9;
}

u128 power_of_ten(int exponent) {
  u128 p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

// Number of decimal digits of n minus one.
int magnitude(u128 n) {
  int e = 0;
  while (n >= 10) {
    n /= 10;
    ++e;
  }
  return e;
}

const Pattern& re_cardinals() {
  // A sign belongs to the digits after it, so "5-3" is read as 5 and then minus 3.
  static const Pattern re(R"([\-+]?[\x{17e0}-\x{17e9}0-9]+)");
  return re;
}

const Pattern& re_leading_zeros() {
  // Group 3 takes as many zeros as it can but leaves one digit for group 4: "3.05" splits into 3,
  // 0 and 5, "1.00" into 1, 0 and 0.
  static const Pattern re(R"((-?[\x{17e0}-\x{17e9}0-9]+)([.,])([\x{17e0}0]+)([\x{17e0}-\x{17e9}0-9]+))",
                          StartRule::outside_digit_runs);
  return re;
}

const Pattern& re_decimals() {
  // A match begun inside a digit run could also have begun at the run's head, so the rule lets a
  // search skip the positions between.
  static const Pattern re(R"((-?[\x{17e0}-\x{17e9}0-9]+)([.,])([\x{17e0}-\x{17e9}0-9]+))", StartRule::outside_digit_runs);
  return re;
}

const Pattern& re_ordinals() {
  static const Pattern re(R"(([0-9]+)(st|nd|rd|th))", StartRule::outside_ascii_digit_runs);
  return re;
}

std::string_view mark_word(std::string_view mark) { return mark == "," ? COMMA_WORD : POINT_WORD; }

// One digit run with its optional sign, spoken.
std::string speak_run(std::string_view run) {
  std::string s = ascii_digits(run);
  // parse_i128() takes a minus but no plus, so the plus is dropped first.
  std::string_view rest = s;
  while (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  i128 value = 0;
  if (parse_i128(rest, value)) return cardinal(value, SEPARATOR, MINUS_WORD);
  // Too large: every digit on its own, the sign unspoken.
  std::string out;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    if (!out.empty()) out += SEPARATOR;
    out += ONES[static_cast<std::size_t>(c - '0')];
  }
  return out;
}

}  // namespace

std::string spell(u128 n, std::string_view sep) {
  if (n < 10) return std::string(ONES[static_cast<std::size_t>(n)]);
  if (n < 100) {
    std::string out(TENS[static_cast<std::size_t>(n / 10)]);
    if (n % 10 != 0) out += ONES[static_cast<std::size_t>(n % 10)];
    return out;
  }
  const int e = magnitude(n);
  // Rows must run from large to small exponent, so that the first that fits is the largest. For
  // 125 the row with exponent 2 gives unit 100: spell(1), the row's word, then the separator and
  // spell(25).
  for (const Scale& row : SCALES) {
    if (row.exponent > e) continue;
    const u128 unit = power_of_ten(row.exponent);
    std::string out = spell(n / unit, sep);
    out += row.word;
    if (const u128 r = n % unit; r != 0) {
      out += sep;
      out += spell(r, sep);
    }
    return out;
  }
  return {};  // unreachable: the last row's exponent 2 is at most e
}

std::string cardinal(i128 n, std::string_view sep, std::string_view minus) {
  if (n >= 0) return spell(static_cast<u128>(n), sep);
  // Negating in unsigned arithmetic keeps the most negative value's magnitude.
  const u128 magnitude_of_n = u128{0} - static_cast<u128>(n);
  std::string out(minus);
  out += sep;
  out += spell(magnitude_of_n, sep);
  return out;
}

std::string ascii_digits(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (khmer_digit_at(text, i)) {
      out.push_back(static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0xA0)));
      i += 3;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

// Accepts an optional minus and ASCII digits only. An empty string, a lone minus, another
// character or an overflow returns false and leaves value untouched.
bool parse_i128(std::string_view text, i128& value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  // Accumulate the magnitude; the negative range reaches one further.
  const u128 limit = (~u128{0} >> 1) + (negative ? 1 : 0);
  u128 magnitude_so_far = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<unsigned>(c - '0');
    // Tests the next step before taking it, so the product cannot wrap. Were the limit 127, 12
    // followed by 7 would pass, since (127 - 7) / 10 is 12, while 8 would fail against 11.
    if (magnitude_so_far > (limit - digit) / 10) return false;
    magnitude_so_far = magnitude_so_far * 10 + digit;
  }
  value = negative ? static_cast<i128>(u128{0} - magnitude_so_far) : static_cast<i128>(magnitude_so_far);
  return true;
}

std::string processor(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  return re_cardinals().replace_all(text, [](const Match& m) { return speak_run(m.whole()); });
}

std::string decimals(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  // This pass must come first: taken whole, the 05 of "3.05" would be spoken as 5 and lose its
  // zero. Set apart, each leading zero is a run of its own for processor().
  const std::string zeros_spoken = re_leading_zeros().replace_all(text, [](const Match& m) {
    std::string out(m.group(1));
    out += SEPARATOR;
    out += mark_word(m.group(2));
    // Each zero on its own; Khmer zeros are three bytes, ASCII ones one.
    const std::string_view zeros = m.group(3);
    for (std::size_t i = 0; i < zeros.size(); i += zeros[i] == '0' ? 1 : 3) {
      out += SEPARATOR;
      out += zeros.substr(i, zeros[i] == '0' ? 1 : 3);
    }
    out += SEPARATOR;
    out += m.group(4);
    return out;
  });
  const std::string marks_spoken = re_decimals().replace_all(zeros_spoken, [](const Match& m) {
    std::string out(m.group(1));
    out += SEPARATOR;
    out += mark_word(m.group(2));
    out += SEPARATOR;
    out += m.group(3);
    return out;
  });
  return processor(marks_spoken);
}

std::string ordinals(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  // Without an ordinal the text comes back with its digits unspoken; with one, processor() speaks
  // the other numbers in it too.
  if (!re_ordinals().found_in(text)) return std::string(text);
  const std::string prefixed = re_ordinals().replace_all(text, [](const Match& m) {
    std::string out(ORDINAL_PREFIX);
    out += SEPARATOR;
    out += m.group(1);
    return out;
  });
  return processor(prefixed);
}

}  // namespace zelto::text::verbalize::cardinals
