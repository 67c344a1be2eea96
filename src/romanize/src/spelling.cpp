/*
 * Turns a raw phonetic pronunciation into Latin letters in two steps. split_phones cuts the raw
 * text at its stops and rewrites it as phones parted by spaces, with " . " between syllables.
 * spell takes that normalized text, has parse sort each syllable into onset, vowel and coda, and
 * joins the written syllables with hyphens. The steps must run in this order, because parse
 * recognizes a vowel only as a whole token.
 */
#include "romanize/spelling.hpp"

#include "pieces.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace vnk_lib::romanize {
namespace {

// ɓ shows why there are two columns: b in an onset, p in a coda. The empty strings of ʔ make it
// vanish, whereas leaving it out of the table would copy it into the output.
struct Letters {
  std::string_view phone;
  std::string_view onset;
  std::string_view coda;
};

// How one consonant phone is written at the start and at the end of a
// syllable. Aspiration is not written. A phone not listed is written as itself.
constexpr Letters kLetters[] = {
    {"c", "ch", "ch"}, {"ch", "ch", "ch"}, {"f", "f", "f"},   {"g", "g", "k"},  {"h", "h", "h"},
    {"j", "y", "y"},   {"k", "k", "k"},    {"kh", "k", "k"},  {"l", "l", "l"},  {"m", "m", "m"},
    {"n", "n", "n"},   {"p", "p", "p"},    {"ph", "p", "p"},  {"r", "r", "r"},  {"s", "s", "s"},
    {"t", "t", "t"},   {"th", "t", "t"},   {"w", "v", "v"},   {"z", "z", "z"},  {"ŋ", "ng", "ng"},
    {"ɓ", "b", "p"},   {"ɗ", "d", "t"},    {"ɲ", "ny", "nh"}, {"ʔ", "", ""},
};

// Pairs of onset letters written together, without an apostrophe.
constexpr std::pair<std::string_view, std::string_view> kClusters[] = {
    {"p", "r"},  {"p", "l"}, {"b", "r"}, {"b", "l"}, {"k", "r"}, {"k", "l"},  {"g", "r"}, {"g", "l"},
    {"f", "r"},  {"f", "l"}, {"t", "r"}, {"d", "r"}, {"s", "p"}, {"s", "t"},  {"s", "k"}, {"s", "m"},
    {"s", "n"},  {"s", "l"}, {"s", "r"}, {"s", "v"}, {"k", "v"}, {"t", "v"},  {"ch", "r"},
    {"k", "y"},  {"p", "y"}, {"m", "y"}, {"s", "ny"}, {"s", "d"}, {"s", "b"},
};

// For ee the columns give k ee as kay, k ee t as ket and k ee j as key. An empty glide form sends
// the glide through the ordinary coda path, so k o w becomes kov.
struct VowelForms {
  std::string_view vowel;
  std::string_view open;    // no coda
  std::string_view closed;  // before coda letters
  std::string_view with_w;  // vowel and a first coda w; empty: none
  std::string_view with_j;  // vowel and a first coda j; empty: none
};

constexpr VowelForms kVowelForms[] = {
    {"a", "a", "a", "ao", "ai"},       {"aa", "a", "aa", "ao", "ai"},     {"ae", "ae", "ae", "", "aey"},
    {"ao", "ao", "ao", "", "aoy"},     {"aə", "aeu", "aeu", "", "aeuy"}, {"e", "e", "e", "eo", "ey"},
    {"ea", "ea", "ea", "eav", "eay"},  {"ee", "ay", "e", "eo", "ey"},     {"i", "i", "i", "iv", ""},
    {"ie", "ea", "ea", "eav", "eay"},  {"ii", "ee", "ee", "iv", ""},      {"iə", "ie", "ie", "iev", "iey"},
    {"o", "o", "o", "", "oy"},         {"oa", "oa", "oa", "", ""},        {"oo", "o", "o", "", "oy"},
    {"u", "u", "u", "", "uy"},         {"uu", "oo", "oo", "", "ouy"},     {"uə", "uo", "uo", "", "uoy"},
    {"ɑ", "a", "o", "", "oy"},         {"ɑɑ", "or", "o", "", "oy"},       {"ɔ", "o", "o", "", "oy"},
    {"ɔɔ", "or", "o", "", "oy"},       {"ə", "eu", "e", "ov", "ey"},      {"əə", "eu", "eu", "", "euy"},
    {"ɛ", "e", "e", "", ""},           {"ɛə", "ea", "ea", "", ""},        {"ɛɛ", "ae", "ae", "", ""},
    {"ɨ", "eu", "eu", "ov", ""},       {"ɨə", "eua", "eua", "euav", "euay"}, {"ɨɨ", "eu", "eu", "", ""},
};

// The form already holds the letters of the coda phone it matched, so only later phones are added:
// k u ŋ t is k, ong, t.
struct SpecialPair {
  std::string_view vowel;
  std::string_view coda;
  std::string_view form;
};

// Written in place of the closed form and the first coda phone.
constexpr SpecialPair kSpecialPairs[] = {
    {"u", "ŋ", "ong"}, {"u", "m", "om"}, {"u", "n", "on"}, {"ə", "ŋ", "eung"}, {"ɨ", "ɲ", "enh"},
};

const Letters* letters_of(std::string_view phone) {
  for (const Letters& l : kLetters) {
    if (l.phone == phone) return &l;
  }
  return nullptr;
}

// For an unlisted phone the view points into the caller's string, which has to outlive it.
std::string_view onset_letters(std::string_view phone) {
  const Letters* l = letters_of(phone);
  return l != nullptr ? l->onset : phone;
}

std::string_view coda_letters(std::string_view phone) {
  const Letters* l = letters_of(phone);
  return l != nullptr ? l->coda : phone;
}

// Compares written letters, not phones, and in order: ph r matches through p and r.
bool is_cluster(std::string_view first, std::string_view second) {
  return std::find(std::begin(kClusters), std::end(kClusters), std::pair{first, second}) !=
         std::end(kClusters);
}

const VowelForms& forms_of(std::string_view vowel) {
  for (const VowelForms& f : kVowelForms) {
    if (f.vowel == vowel) return f;
  }
  return kVowelForms[0];  // parse only yields vowels of the table
}

// VOWELS ordered by their length in UTF-8 bytes, longest first, ties in
// table order: at one position the longest vowel that matches wins.
const std::array<std::string_view, 30>& vowels_longest_first() {
  // Sorts a copy on first use, so VOWELS keeps its own order. Ties cannot change a match, since
  // two different vowels of equal length never both fit at one position.
  static const auto sorted = [] {
    auto v = VOWELS;
    std::stable_sort(v.begin(), v.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    return v;
  }();
  return sorted;
}

// Length in bytes of the UTF-8 character that starts at text[i].
std::size_t char_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A character cut off at the end of the text yields only the bytes that are left. The result is
  // at least 1 for a valid i, so the callers' loops advance.
  return std::min(n, text.size() - i);
}

// Phones of a stretch without a vowel: "ph", "th", "ch", "kh" are one phone,
// every other character (spaces too) is one.
void split_consonants(std::string_view text, std::vector<std::string_view>& phones) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = char_length(text, i);
    const char c = text[i];
    // Only a plain h merges, and only after these four letters: sh stays s h, and phtʰ gives ph,
    // t, ʰ.
    if ((c == 'p' || c == 't' || c == 'c' || c == 'k') && i + 1 < text.size() && text[i + 1] == 'h') n = 2;
    phones.push_back(text.substr(i, n));
    i += n;
  }
}

// The leftmost vowel of a part, and at that position the longest one.
std::optional<std::pair<std::size_t, std::string_view>> find_vowel(std::string_view part) {
  for (std::size_t i = 0; i < part.size(); i += char_length(part, i)) {
    for (std::string_view v : vowels_longest_first()) {
      if (part.substr(i, v.size()) == v) return std::pair{i, v};
    }
  }
  return std::nullopt;
}

std::string split_part(std::string_view part) {
  std::vector<std::string_view> phones;
  if (const auto vowel = find_vowel(part)) {
    const auto [at, v] = *vowel;
    split_consonants(part.substr(0, at), phones);
    phones.push_back(v);
    // Only the first vowel is kept whole. The text after it is cut as consonants, so kabaa becomes
    // k a b a a.
    split_consonants(part.substr(at + v.size()), phones);
  } else {
    split_consonants(part, phones);
  }
  std::string out;
  for (std::string_view p : phones) {
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

// What follows the onset letters of one syllable.
std::string rest_of(const spelling::Syllable& s, bool last) {
  if (!s.vowel) return {};
  std::vector<std::string> coda;
  // Glottal stops go before the form is chosen, so k a ʔ counts as open and gives ka.
  for (const std::string& p : s.coda_phones) {
    if (p != "ʔ") coda.push_back(p);
  }
  const std::string& vowel = *s.vowel;
  // Tested before the glide and special forms, which it overrides: k ɑ w . k a gives kav-ka, while
  // a final k ɑ t takes the closed form and gives kot.
  if ((vowel == "ɑ" || vowel == "ɔ") && !last && !coda.empty()) return "a" + spelling::codas(coda);
  const VowelForms& forms = forms_of(vowel);
  if (coda.empty()) return std::string(forms.open);
  const std::vector<std::string> after_first(coda.begin() + 1, coda.end());
  if (coda.front() == "w" && !forms.with_w.empty()) return std::string(forms.with_w) + spelling::codas(after_first);
  if (coda.front() == "j" && !forms.with_j.empty()) return std::string(forms.with_j) + spelling::codas(after_first);
  for (const SpecialPair& pair : kSpecialPairs) {
    if (pair.vowel == vowel && pair.coda == coda.front()) return std::string(pair.form) + spelling::codas(after_first);
  }
  return std::string(forms.closed) + spelling::codas(coda);
}

}  // namespace

bool is_vowel(std::string_view phone) {
  return std::find(VOWELS.begin(), VOWELS.end(), phone) != VOWELS.end();
}

std::string split_phones(std::string_view raw) {
  std::string out;
  for (std::string_view part : pieces::between_stops(raw)) {
    // Doubled or outer stops leave empty parts; skipping them turns a..b into a . b.
    if (part.empty()) continue;
    if (!out.empty()) out += " . ";
    out += split_part(part);
  }
  return out;
}

namespace spelling {

std::vector<Syllable> parse(std::string_view normalized) {
  std::vector<Syllable> syllables;
  for (std::string_view part : pieces::between_stops(normalized)) {
    const std::vector<std::string_view> views = pieces::tokens(part);
    std::vector<std::string> toks(views.begin(), views.end());
    if (toks.empty()) continue;
    Syllable s;
    const auto v = std::find_if(toks.begin(), toks.end(), [](const std::string& t) { return is_vowel(t); });
    if (v == toks.end()) {
      s.onset_phones = std::move(toks);
    } else {
      s.onset_phones.assign(toks.begin(), v);
      s.vowel = *v;
      s.coda_phones.assign(v + 1, toks.end());
    }
    syllables.push_back(std::move(s));
  }
  return syllables;
}

std::string onset(const std::vector<std::string>& phones) {
  if (phones.empty()) return {};
  // A leading ʔ is written a only when more phones follow: ʔ r gives ar, and ʔ alone gives
  // nothing. Each recursion drops one phone, so it ends.
  if (phones.front() == "ʔ") {
    if (phones.size() == 1) return {};
    return "a" + onset(std::vector<std::string>(phones.begin() + 1, phones.end()));
  }
  std::string out(onset_letters(phones.front()));
  std::string_view before = onset_letters(phones.front());
  for (std::size_t i = 1; i < phones.size(); ++i) {
    const std::string_view letters = onset_letters(phones[i]);
    // Each phone is checked only against the one before it: s t r passes as s t and t r, giving
    // str, while k n becomes k'n.
    if (!is_cluster(before, letters)) out += '\'';
    out += letters;
    before = letters;
  }
  return out;
}

std::string codas(const std::vector<std::string>& phones) {
  std::string out;
  for (const std::string& p : phones) out += coda_letters(p);
  return out;
}

std::string spell(std::string_view normalized) {
  const std::vector<Syllable> syllables = parse(normalized);
  std::string out;
  for (std::size_t i = 0; i < syllables.size(); ++i) {
    // Last means last in the parsed list, even if that syllable writes nothing: k ɑ t . ʔ gives
    // kat, not kot.
    const std::string syllable =
        onset(syllables[i].onset_phones) + rest_of(syllables[i], i + 1 == syllables.size());
    // A syllable of ʔ alone writes nothing, and skipping it avoids a stray hyphen.
    if (syllable.empty()) continue;
    if (!out.empty()) out += '-';
    out += syllable;
  }
  return out;
}

}  // namespace spelling
}  // namespace vnk_lib::romanize
