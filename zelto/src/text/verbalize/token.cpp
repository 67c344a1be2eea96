/*
 * Turns raw text into speakable text by a fixed chain of passes, each reading the previous one's
 * output. Removals come first, then dates, times and plates, which match digits and so must
 * precede currency::processor. Ordinals, symbols and decimals follow.
 */
#include "zelto/text/verbalize/token.hpp"

#include <algorithm>

#include "code_points.hpp"
#include "well_formed.hpp"
#include "zelto/text/verbalize/cardinals.hpp"
#include "zelto/text/verbalize/currency.hpp"
#include "zelto/text/verbalize/text_ops.hpp"
#include "zelto/text/verbalize/verbatim.hpp"

namespace zelto::text::verbalize {

std::string token(std::string_view text) {
  std::string storage;
  std::string s(detail::well_formed(text, storage));
  s = text_ops::hashtags(s);
  s = text_ops::ascii_lines(s);
  s = text_ops::parenthesis(s);
  s = text_ops::quotings(s);
  s = text_ops::date(s);
  s = text_ops::time(s);
  s = text_ops::license_plate(s);
  s = currency::processor(s);  // ends by speaking every number
  s = cardinals::ordinals(s);
  s = spoken_symbols(s);
  s = cardinals::decimals(s);
  return s;
}

std::string spoken_symbols(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  std::string out;
  out.reserve(text.size());
  detail::each_code_point(text, [&](char32_t cp, std::string_view bytes) {
    // A symbol is replaced only when it is in SPOKEN and word_of has a word for it; otherwise its
    // bytes are copied unchanged.
    const bool spoken = std::find(SPOKEN.begin(), SPOKEN.end(), cp) != SPOKEN.end();
    const auto word = spoken ? verbatim::word_of(cp) : std::nullopt;
    if (word) {
      out += *word;
    } else {
      out += bytes;
    }
  });
  return out;
}

}  // namespace zelto::text::verbalize
