#include "zelto/text/verbalize/verbatim.hpp"

#include <algorithm>

#include "code_points.hpp"
#include "well_formed.hpp"

namespace zelto::text::verbalize::verbatim {

const std::array<Row, 100> VERBATIM = {{
    {0x0024, "ដុល្លារ"},  // dollar sign
    {0x0025, "ភាគរយ"},  // percent sign
    {0x0026, "និង"},  // ampersand
    {0x0027, "អព្ភន្តរសញ្ញា"},  // apostrophe
    {0x0028, "បើកវង់ក្រចក"},  // left parenthesis
    {0x0029, "បិទវង់ក្រចក"},  // right parenthesis
    {0x002A, "ផ្កាយ"},  // asterisk
    {0x002B, "បូក"},  // plus sign
    {0x002C, "ក្បៀស"},  // comma
    {0x002D, "ត្រេ"},  // hyphen-minus
    {0x002E, "ចុច"},  // full stop
    {0x002F, "ស្លាស"},  // solidus
    {0x003A, "ចុចពីរ"},  // colon
    {0x003B, "ចំណុចក្បៀស"},  // semicolon
    {0x003C, "តូចជាង"},  // less-than sign
    {0x003D, "ស្មើ"},  // equals sign
    {0x003E, "ធំជាង"},  // greater-than sign
    {0x0040, "អ៊ែត"},  // commercial at
    {0x005B, "បើកតង្កៀប"},  // left square bracket
    {0x005C, "ស្លាសទៅក្រោយ"},  // reverse solidus
    {0x005D, "បិទតង្កៀប"},  // right square bracket
    {0x005E, "ស្វ័យគុណ"},  // circumflex accent
    {0x005F, "អាន់ឌើស្ករ"},  // low line
    {0x0060, "បន្តក់"},  // grave accent
    {0x007B, "បើកឃ្នាប"},  // left curly bracket
    {0x007C, "បន្ទាត់ត្រង់"},  // vertical line
    {0x007D, "បិទឃ្នាប"},  // right curly bracket
    {0x007E, "ប្រហែល"},  // tilde
    {0x00A3, "ផោន"},  // pound sign
    {0x00A5, "យ៉ន់"},  // yen sign
    {0x00A9, "កម្មសិទ្ធិបញ្ញា"},  // circled C sign
    {0x00B0, "ដឺក្រេ"},  // degree sign
    {0x00B1, "បូក ឬ ដក"},  // plus-minus sign
    {0x00B2, "ការេ"},  // superscript two
    {0x00B3, "គូប"},  // superscript three
    {0x00B5, "មីក្រូ"},  // micro sign
    {0x00D7, "គុណ នឹង"},  // multiplication sign
    {0x00F7, "ចែកនឹង"},  // division sign
    {0x0391, "អាល់ហ្វា"},  // Greek capital alpha
    {0x0392, "បែតា"},  // Greek capital beta
    {0x0393, "ហ្គាម៉ា"},  // Greek capital gamma
    {0x0394, "ដែលតា"},  // Greek capital delta
    {0x0395, "អ៊ែបស៊ីឡុន"},  // Greek capital epsilon
    {0x0396, "ហ្ស៊ែតា"},  // Greek capital zeta
    {0x0397, "អេតា"},  // Greek capital eta
    {0x0398, "តែតតា"},  // Greek capital theta
    {0x0399, "អាយអូតា"},  // Greek capital iota
    {0x039A, "កាបប៉ា"},  // Greek capital kappa
    {0x039B, "ឡាំដា"},  // Greek capital lamda
    {0x039C, "មុយ"},  // Greek capital mu
    {0x039D, "នុយ"},  // Greek capital nu
    {0x039E, "ស៊ី"},  // Greek capital xi
    {0x039F, "អូម៉ៃក្រុន"},  // Greek capital omicron
    {0x03A0, "ផាយ"},  // Greek capital pi
    {0x03A1, "រ៉ូ"},  // Greek capital rho
    {0x03A3, "ស៊ិចម៉ា"},  // Greek capital sigma
    {0x03A4, "តៅ"},  // Greek capital tau
    {0x03A5, "អាប់ស៊ីឡុន"},  // Greek capital upsilon
    {0x03A6, "ហ្វ៊ី"},  // Greek capital phi
    {0x03A7, "ឈី"},  // Greek capital chi
    {0x03A8, "ស៊ី"},  // Greek capital psi
    {0x03A9, "អូមេហ្គា"},  // Greek capital omega
    {0x03B1, "អាល់ហ្វា"},  // Greek small alpha
    {0x03B2, "បេតា"},  // Greek small beta
    {0x03B3, "ហ្គាម៉ា"},  // Greek small gamma
    {0x03B4, "ដែលតា"},  // Greek small delta
    {0x03B5, "អ៊ែបស៊ីឡុន"},  // Greek small epsilon
    {0x03B6, "ហ្ស៊ែតា"},  // Greek small zeta
    {0x03B7, "អេតា"},  // Greek small eta
    {0x03B8, "តែតតា"},  // Greek small theta
    {0x03B9, "អាយអូតា"},  // Greek small iota
    {0x03BA, "កាបប៉ា"},  // Greek small kappa
    {0x03BB, "ឡាំដា"},  // Greek small lamda
    {0x03BC, "មុយ"},  // Greek small mu
    {0x03BD, "នុយ"},  // Greek small nu
    {0x03BE, "ស៊ី"},  // Greek small xi
    {0x03BF, "អូម៉ៃក្រុន"},  // Greek small omicron
    {0x03C0, "ផាយ"},  // Greek small pi
    {0x03C1, "រ៉ូ"},  // Greek small rho
    {0x03C2, "ស៊ិចម៉ា"},  // Greek small final sigma
    {0x03C3, "ស៊ិចម៉ា"},  // Greek small sigma
    {0x03C4, "តៅ"},  // Greek small tau
    {0x03C5, "អាប់ស៊ីឡុន"},  // Greek small upsilon
    {0x03C6, "ហ្វ៊ី"},  // Greek small phi
    {0x03C7, "ឈី"},  // Greek small chi
    {0x03C8, "ស៊ី"},  // Greek small psi
    {0x03C9, "អូមេហ្គា"},  // Greek small omega
    {0x03D5, "ហ្វ៊ី"},  // Greek phi symbol
    {0x0E3F, "បាត"},  // Thai currency symbol baht
    {0x17DB, "រៀល"},  // Khmer currency symbol riel
    {0x20A9, "វ៉ន់"},  // won sign
    {0x20AB, "ដុង"},  // dong sign
    {0x20AC, "អឺរ៉ូ"},  // euro sign
    {0x20AD, "គីប"},  // kip sign
    {0x20BD, "រូប្លិ"},  // ruble sign
    {0x2212, "ដក"},  // minus sign
    {0x221A, "ឫសការេ\u200bនៃ"},  // square root
    {0x221E, "អនន្ត"},  // infinity
    {0x266D, "ហ្វ្ល៊ែត"},  // music flat sign
    {0x266F, "សាប"},  // music sharp sign
}};

std::optional<std::string_view> word_of(char32_t code_point) {
  const auto* row = std::lower_bound(VERBATIM.begin(), VERBATIM.end(), code_point,
                                     [](const Row& r, char32_t cp) { return r.code_point < cp; });
  if (row == VERBATIM.end() || row->code_point != code_point) return std::nullopt;
  return row->word;
}

std::string processor(std::string_view text) {
  std::string storage;
  text = detail::well_formed(text, storage);
  std::string out;
  out.reserve(text.size());
  detail::each_code_point(text, [&](char32_t cp, std::string_view bytes) {
    if (const auto word = word_of(cp)) {
      out += *word;
    } else {
      out += bytes;
    }
  });
  return out;
}

}  // namespace zelto::text::verbalize::verbatim
