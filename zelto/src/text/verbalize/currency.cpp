/*
 * Speaks money amounts in three passes, each working on the output of the one before. Dollar
 * amounts with cents become finished words, other amounts beside a currency sign go to
 * verbatim::processor(), and cardinals::decimals() speaks the digits still left. The dollar pass
 * has to run first, because the sign pass also matches "$" amounts and would consume the sign that
 * marks them.
 */
#include "zelto/text/verbalize/currency.hpp"

#include <vector>

#include "code_points.hpp"
#include "pattern.hpp"
#include "well_formed.hpp"
#include "zelto/text/verbalize/cardinals.hpp"
#include "zelto/text/verbalize/text_ops.hpp"
#include "zelto/text/verbalize/verbatim.hpp"

namespace zelto::text::verbalize::currency {
namespace {

using detail::Match;
using detail::Pattern;
using text_ops::Span;

const Pattern& re_usd_decimal() {
  // A leading sign fills groups 1 to 3 and a trailing one groups 4 to 6; in each set the first is
  // the whole part and the last the fraction with its point.
  static const Pattern re(
      R"(\$ ?(([\d\x{17e0}-\x{17e9}]+,)*[\d\x{17e0}-\x{17e9}]+)(\.[\d\x{17e0}-\x{17e9}]+)?)"
      R"(|(([\d\x{17e0}-\x{17e9}]+,)*[\d\x{17e0}-\x{17e9}]+)(\.[\d\x{17e0}-\x{17e9}]+)? ?\$)",
      detail::StartRule::outside_digit_runs_and_comma_groups);
  return re;
}

const Pattern& re_num_currency() {
  // Groups 1 and 2 are sign and amount, groups 3 and 4 amount and sign.
  static const Pattern re(
      R"(([\$€£៛₫₽¥₩฿₭])\s?([\d\x{17e0}-\x{17e9}]+\.?[\d\x{17e0}-\x{17e9}]*))"
      R"(|([\d\x{17e0}-\x{17e9}]+\.?[\d\x{17e0}-\x{17e9}]*)\s?([\$€£៛₫₽¥₩฿₭]))",
      detail::StartRule::outside_digit_runs);
  return re;
}

// Counts code points, because a Khmer digit takes three bytes and a byte count would misjudge the
// number of cent digits.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  detail::each_code_point(text, [&](char32_t, std::string_view) { ++n; });
  return n;
}

// text without its leading zeros (ASCII "0" or Khmer U+17E0).
std::string_view without_leading_zeros(std::string_view text) {
  for (;;) {
    if (!text.empty() && text.front() == '0') {
      text.remove_prefix(1);
    } else if (text.substr(0, 3) == "០") {
      text.remove_prefix(3);
    } else {
      return text;
    }
  }
}

// digits read as a number and spoken with word after it; empty when nothing
// is left or the digits do not read as a signed 128-bit integer.
std::string spoken_amount(std::string_view digits, std::string_view word) {
  // Zeros go before parsing, so "05" gives 5 while "00" becomes empty and its part is left
  // unspoken.
  digits = without_leading_zeros(digits);
  cardinals::i128 n = 0;
  if (digits.empty() || !cardinals::parse_i128(digits, n)) return {};
  std::string out = cardinals::cardinal(n, cardinals::SEPARATOR, cardinals::MINUS_WORD);
  out += word;
  return out;
}

// Dollars and cents: a span for each "$" amount with one or two cent digits.
std::string dollars_and_cents(std::string_view text) {
  std::vector<Span> spans;
  re_usd_decimal().for_each(text, [&](const Match& m) {
    const std::string_view dollars = m.has(4) ? m.group(4) : m.group(1);
    const std::string_view cents = m.has(6) ? m.group(6) : m.group(3);
    // An amount without a fraction, such as "$5", gets no span and stays as written for
    // currency_signs(); so does "$1.234", turned away below for its three digits.
    if (dollars.empty() || cents.empty()) return;
    const std::string_view cent_digits = cents.substr(1);  // behind the point
    const std::size_t cent_count = characters(cent_digits);
    if (cent_count < 1 || cent_count > 2) return;

    std::vector<std::string> parts;
    std::string dollar_digits = cardinals::ascii_digits(dollars);
    // Grouping commas would make parse_i128() fail; "1,234" becomes 1234.
    std::erase(dollar_digits, ',');
    if (auto part = spoken_amount(dollar_digits, DOLLARS_WORD); !part.empty()) parts.push_back(std::move(part));
    std::string cent_text = cardinals::ascii_digits(cent_digits);
    if (cent_count == 1) cent_text += '0';  // .5 is fifty cents
    if (auto part = spoken_amount(cent_text, CENTS_WORD); !part.empty()) parts.push_back(std::move(part));
    // "$0.00" leaves both parts empty, yet something must be said, so it is spoken as zero
    // dollars.
    if (parts.empty()) parts.push_back(cardinals::spell(0, cardinals::SEPARATOR) + std::string(DOLLARS_WORD));

    std::string replaced;
    for (const auto& part : parts) {
      if (!replaced.empty()) replaced += cardinals::SEPARATOR;
      replaced += part;
    }
    // Offsets refer to the unchanged text, so replacements are collected here and applied together
    // after the search.
    spans.push_back({m.start(), m.end(), std::move(replaced)});
  });
  return text_ops::overwrite_spans(text, std::move(spans));
}

// Any amount beside a currency sign: the amount, "▁" and the sign, named.
std::string currency_signs(std::string_view text) {
  return re_num_currency().replace_all(text, [](const Match& m) {
    const bool amount_first = m.has(3) && m.has(4);
    // The amount goes first whichever side the sign was on: "$5" and "5$" both become 5, the
    // separator and "$".
    std::string named(amount_first ? m.group(3) : m.group(2));
    named += cardinals::SEPARATOR;
    named += amount_first ? m.group(4) : m.group(1);
    return verbatim::processor(named);
  });
}

}  // namespace

std::string processor(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  return cardinals::decimals(currency_signs(dollars_and_cents(text)));
}

}  // namespace zelto::text::verbalize::currency
