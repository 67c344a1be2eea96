/*
 * Finds the phones of a word, first in a tab-separated lexicon and then with a grapheme-to-phoneme
 * model. The word is lower-cased and stripped to the characters that can be pronounced, and that
 * form is both the lexicon key and the model's input. A word with joiners is split, pronounced
 * piece by piece and put together again with dots. Lexicon entries, model output and joined pieces
 * all pass through collapse, which tidies the dots and turns an empty result into no
 * pronunciation.
 */
#include "zelto/text/g2p.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <utility>

#include "vnk/lines.hpp"
#include "vnk/utf8.hpp"

namespace zelto::text::g2p {
namespace {

// Sized once for the shipped lexicon (about 70,000 entries).
constexpr std::size_t kLexiconEntries = 70000;
// Three bytes in UTF-8, which is why pronounce steps over it by size() and not by one.
constexpr std::string_view kJoiner = "\u2581";

std::string lower_case(std::string_view word) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(word.data(), static_cast<std::int32_t>(word.size())));
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Khmer consonants, vowels, signs and COENG, and the letters a to z.
bool pronounceable(char32_t cp) { return (cp >= 0x1780 && cp <= 0x17D2) || (cp >= U'a' && cp <= U'z'); }

// Needs lower-case input, since capitals are dropped as well: "don't" becomes "dont", but "Don't"
// would become "ont".
std::string keep_pronounceable(std::string_view word) {
  std::string kept;
  for (char32_t cp : vnk::utf8::decode(word)) {
    if (pronounceable(cp)) vnk::utf8::append(kept, cp);
  }
  return kept;
}

// The characters of a well-formed UTF-8 text: its bytes that start one.
std::size_t letters_in(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
}

// Splits at the first tab, so later tabs stay in the phones. Lines without a tab are skipped, and
// the last of several equal keys wins. Keys must already be in lower, stripped form or pronounce
// cannot match them.
std::unordered_map<std::string, std::string> read_lexicon(std::string_view text) {
  std::unordered_map<std::string, std::string> lexicon;
  lexicon.reserve(kLexiconEntries);
  vnk::for_each_line(text, [&](std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    lexicon.insert_or_assign(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
  });
  return lexicon;
}

}  // namespace

pemra::decode::DecodeOptions front_end_options() {
  pemra::decode::DecodeOptions o;
  // One path is enough, as decode reads just the front one.
  o.nbest = 1;
  o.max_paths = 10000;
  o.pmass = 99.0;
  o.threshold = 99.0f;
  o.write_fsts = false;
  o.accumulate = false;
  return o;
}

vnk::Expected<SharedModel, G2pError> G2p::open_bytes(std::span<const std::uint8_t> bytes) {
  auto model = pemra::decode::Model::from_bytes(bytes.data(), bytes.size(), "");
  if (!model) return vnk::fail(G2pError{G2pError::Kind::Model, model.error().text()});
  return SharedModel(std::make_shared<const pemra::decode::Model>(std::move(model).value()));
}

G2p::G2p(std::unordered_map<std::string, std::string> lexicon, SharedModel model)
    : lexicon_(std::move(lexicon)), g2p_model_(std::move(model)), config_(front_end_options()) {}

G2p G2p::with_model(std::string_view lexicon, SharedModel model) {
  return G2p(read_lexicon(lexicon), std::move(model));
}

// Has three outcomes: an error for a word that is too long, an empty optional when nothing can be
// pronounced, or the phones. Pieces hold no joiner, so the recursion goes one level deep.
vnk::Expected<std::optional<std::string>, G2pError> G2p::pronounce(std::string_view word) const {
  const std::string lower = lower_case(word);
  if (lower.find(kJoiner) != std::string::npos) {
    std::string joined;
    std::size_t from = 0;
    for (;;) {
      const std::size_t at = lower.find(kJoiner, from);
      const std::string_view piece =
          std::string_view(lower).substr(from, at == std::string::npos ? std::string::npos : at - from);
      auto phones = pronounce(piece);
      if (!phones) return phones;
      // A silent piece adds just its dot, which collapse later merges or trims. Pieces giving "x",
      // nothing and "y" make "x..y." and end as "x.y".
      joined += phones->value_or("");
      joined += '.';
      // Tested after the piece is handled, so the text behind the last joiner is included, even
      // when it is empty.
      if (at == std::string::npos) break;
      from = at + kJoiner.size();
    }
    return collapse(joined);
  }
  const std::string kept = keep_pronounceable(lower);
  if (kept.empty()) return std::optional<std::string>();
  // Looked up before the length check, so a long word still works if the lexicon has it.
  if (const auto found = lexicon_.find(kept); found != lexicon_.end()) return collapse(found->second);
  if (const std::size_t letters = letters_in(kept); letters > kLongestWord) {
    return vnk::fail(word_too_long(kept, letters));
  }
  return decode(kept);
}

// Drops the error's reason: a word that is too long looks the same as one without sound.
std::optional<std::string> G2p::phones(std::string_view word) const {
  auto phones = pronounce(word);
  if (!phones) return std::nullopt;
  return std::move(phones).value();
}

G2pError word_too_long(std::string_view kept, std::size_t letters) {
  constexpr std::size_t kShown = 24;
  std::string shown;
  std::size_t n = 0;
  for (char32_t cp : vnk::utf8::decode(kept)) {
    // Cuts by code point, not byte, so no character is split. A word of 24 is shown whole; a 25th
    // character brings the ellipsis instead.
    if (n++ == kShown) {
      shown += "\u2026";
      break;
    }
    vnk::utf8::append(shown, cp);
  }
  return G2pError{G2pError::Kind::WordTooLong, "the word \"" + shown + "\" is too long to pronounce (" +
                                                   std::to_string(letters) + " letters; the most is " +
                                                   std::to_string(kLongestWord) + ")"};
}

std::optional<std::string> G2p::decode(const std::string& kept) const {
  // A null model is allowed and leaves the lexicon as the sole source of phones.
  if (!g2p_model_) return std::nullopt;
  const auto paths = g2p_model_->phoneticize(kept, config_);
  if (paths.empty()) return std::nullopt;
  return collapse(spell(*g2p_model_, paths.front().uniques));
}

std::string spell(const pemra::decode::Model& model, std::span<const pemra::Label> ids) {
  std::string text;
  for (pemra::Label id : ids) {
    // Ids without an output symbol are skipped.
    if (auto symbol = model.output_symbol(id)) text += *symbol;
  }
  return text;
}

// Squeezes runs of dots to one, then trims both ends: "..a..b." becomes ".a.b." and then "a.b".
// Empty text or dots alone give no value.
std::optional<std::string> collapse(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '.' && !out.empty() && out.back() == '.') continue;
    out.push_back(c);
  }
  const std::size_t first = out.find_first_not_of('.');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = out.find_last_not_of('.');
  return out.substr(first, last - first + 1);
}

}  // namespace zelto::text::g2p
