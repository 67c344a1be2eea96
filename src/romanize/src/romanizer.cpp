/*
 * Turns one typed word into Latin script by trying the surest source first. word() looks in the
 * cache, then cuts the text into Latin chunks, kept as they are, and other chunks, which khmer()
 * has spoken as words and splits into Khmer runs. A run is looked up among the proper names and
 * the lexicon; failing both, it is segmented, and each resulting word goes through the same two
 * lookups before it is covered with pieces and guessed. All lookups compare canonical spellings.
 * The cache and the segmenter are behind locks; the other members do not change after
 * construction.
 */
#include "romanize/romanizer.hpp"

#include <algorithm>
#include <utility>

#include "romanize/spelling.hpp"
#include "vnk/utf8.hpp"
#include "zelto/text/verbalize/token.hpp"

namespace vnk_lib::romanize {
namespace {

constexpr char32_t kApostrophe = U'\'';
constexpr char32_t kRightQuote = U'\u2019';

// The transducer's eight best, like the aligner asks for one.
pemra::decode::DecodeOptions guess_options() {
  pemra::decode::DecodeOptions options = zelto::text::g2p::front_end_options();
  // More than one is needed because guess_run passes over results that are not well-formed
  // syllables.
  options.nbest = 8;
  return options;
}

// The code point that starts at text[i] and its length in bytes (a byte
// that starts no UTF-8 sequence counts as one non-space character).
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text counts as one byte, so the caller never removes more
  // than is there.
  if (n > text.size() - i) return {0xFFFD, 1};
  return {vnk::utf8::decode(text.substr(i, n)).front(), n};
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    const auto [c, n] = code_point_at(text, 0);
    if (!is_white_space(c)) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    std::size_t i = text.size() - 1;  // back up to the start of the last character
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && text.size() - i < 4) --i;
    const auto [c, n] = code_point_at(text, i);
    // The character found by backing up must end exactly at the end of the text; otherwise the
    // tail is malformed and stays. For U+3000, bytes E3 80 80, the loop backs up two bytes, n is 3
    // and all three are removed.
    if (i + n != text.size() || !is_white_space(c)) break;
    text.remove_suffix(n);
  }
  return text;
}

bool is_lone_consonant(const std::string& word) {
  const std::u32string cps = vnk::utf8::decode(word);
  return cps.size() == 1 && cps[0] >= 0x1780 && cps[0] <= 0x17A2;
}

// The separator depends on the output so far, so parts must not be empty; the callers drop empty
// ones first.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// Lone consonants glued to the front of the word after them; those at the
// end of the run to the back of the word before them.
std::vector<std::string> glue_lone_consonants(const std::vector<std::string>& words) {
  // With the words ក, ខ, គា, ង the first two wait in pending and give កខគា, then ង is left over
  // and joins it as កខគាង. No letter is lost or moved.
  std::vector<std::string> out;
  std::string pending;
  for (const std::string& w : words) {
    if (is_lone_consonant(w)) {
      pending += w;
    } else {
      out.push_back(pending + w);
      pending.clear();
    }
  }
  if (!pending.empty()) {
    // A run of nothing but lone consonants becomes a single word.
    if (out.empty()) {
      out.push_back(pending);
    } else {
      out.back() += pending;
    }
  }
  return out;
}

}  // namespace

Romanizer::Romanizer(Lexicon lexicon, SharedModel model, zelto::text::segment::Segmenter segmenter)
    : lexicon_(std::move(lexicon)), g2p_model_(std::move(model)), segmenter_(std::move(segmenter)) {
  // Measured in bytes, as cheapest_cover compares it with byte offsets. It reads the member, since
  // the parameter has been moved from.
  for (const auto& [word, pronunciation] : lexicon_) longest_entry_ = std::max(longest_entry_, word.size());
  // If two names share a canonical form, emplace keeps the earlier one.
  for (const ProperName& name : PROPER_NAMES) overrides_.emplace(canonical(name.khmer), name.latin);
}

vnk::Expected<std::unique_ptr<Romanizer>, zelto::text::segment::SegmentError> Romanizer::load(
    std::string_view lexicon, SharedModel g2p_model, std::vector<std::uint8_t> crf) {
  Lexicon words = read_lexicon(lexicon);
  auto segmenter = zelto::text::segment::Segmenter::create(std::move(crf));
  if (!segmenter) return vnk::fail(std::move(segmenter).error());
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Romanizer>(
      new Romanizer(std::move(words), std::move(g2p_model), std::move(segmenter).value()));
}

std::string Romanizer::word(std::string_view text) {
  // Equivalent spellings and surrounding white space lead to one cache entry, and the key is
  // already in the form the lexicon uses.
  const std::string key = canonical(trim_white_space(text));
  std::string cached;
  // The lock covers only the lookup, not the work after a miss. Two threads may therefore romanize
  // the same word at once, and the later one simply assigns its result over the other's.
  const bool hit = cache_.with([&](auto& cache) {
    const auto it = cache.find(key);
    if (it == cache.end()) return false;
    cached = it->second;
    return true;
  });
  if (hit) return cached;

  // Cut the key into Latin chunks (kept as tokens) and non-Latin chunks
  // (spoken and romanized); an apostrophe stays inside a Latin word.
  std::vector<std::string> tokens;
  std::string latin, other;
  const std::u32string cps = vnk::utf8::decode(key);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    // The apostrophe needs a letter on both sides: "don't" stays one token, while the mark in
    // "'tis" or at the end of a word goes to the other chunk.
    const bool apostrophe_inside = (c == kApostrophe || c == kRightQuote) && !latin.empty() &&
                                   i + 1 < cps.size() && is_latin_letter(cps[i + 1]);
    if (is_latin_letter(c) || apostrophe_inside) {
      if (!other.empty()) {
        // The pending chunk is finished before the new one begins, so tokens keep the order of the
        // text.
        khmer(other, tokens);
        other.clear();
      }
      vnk::utf8::append(latin, c);
    } else {
      if (!latin.empty()) {
        tokens.push_back(std::move(latin));
        latin.clear();
      }
      vnk::utf8::append(other, c);
    }
  }
  if (!latin.empty()) tokens.push_back(std::move(latin));
  khmer(other, tokens);

  std::string result = join(tokens, " ");
  cache_.with([&](auto& cache) { cache.insert_or_assign(key, result); });
  return result;
}

void Romanizer::khmer(std::string_view chunk, std::vector<std::string>& tokens) {
  // Made canonical a second time because speaking numbers and symbols brings in new Khmer words,
  // which must match the lookup keys too.
  const std::string spoken = canonical(zelto::text::verbalize::token(chunk));
  std::u32string cps = vnk::utf8::decode(spoken);
  cps.push_back(U' ');  // closes the last run
  std::string run;
  for (char32_t c : cps) {
    if (is_khmer_run_char(c)) {
      vnk::utf8::append(run, c);
      continue;
    }
    if (!run.empty()) {
      std::string romanized = romanize_run(run);
      if (!romanized.empty()) tokens.push_back(std::move(romanized));
      run.clear();
    }
    // The sign is not a run character, so the word before it has already been pushed. The token
    // list is shared across chunks, so the repeated token may come from an earlier chunk; with no
    // token yet, the sign is dropped.
    if (c == kRepetitionSign && !tokens.empty()) tokens.push_back(tokens.back());
  }
}

std::string Romanizer::romanize_run(const std::string& run) {
  // Proper names come first so that their customary spelling wins over a lexicon pronunciation of
  // the same word.
  if (const auto it = overrides_.find(run); it != overrides_.end()) return it->second;
  if (const auto it = lexicon_.find(run); it != lexicon_.end()) return spelling::spell(it->second);
  return khmer_run(run);
}

std::string Romanizer::khmer_run(const std::string& run) {
  // The segmenter is used by one thread at a time, for the whole call. If it fails, the run goes
  // on as a single word, so the caller still gets a result.
  std::vector<std::string> words = segmenter_.with([&](zelto::text::segment::Segmenter& segmenter) {
    auto segmented = segmenter.segment(run);
    return segmented ? std::move(segmented).value() : std::vector<std::string>{run};
  });
  std::vector<std::string> spelled;
  for (const std::string& w : glue_lone_consonants(words)) {
    std::string latin = segmented_word(w);
    if (!latin.empty()) spelled.push_back(std::move(latin));
  }
  return join(spelled, " ");
}

std::string Romanizer::segmented_word(const std::string& word) const {
  if (const auto it = overrides_.find(word); it != overrides_.end()) return it->second;
  if (const auto it = lexicon_.find(word); it != lexicon_.end()) return spelling::spell(it->second);
  std::vector<std::string> pronunciations;
  for (const Piece& piece : cover(word)) {
    // at() finds its entry because cover() marks a piece as known only after finding it in this
    // same lexicon.
    std::string p = piece.known ? lexicon_.at(piece.text) : guess(piece.text);
    if (!p.empty()) pronunciations.push_back(std::move(p));
  }
  return spelling::spell(join(pronunciations, " . "));
}

std::size_t Romanizer::cached_words() {
  // Counts canonical keys, so two spellings with one canonical form count once.
  return cache_.with([](auto& cache) { return cache.size(); });
}

std::vector<Piece> Romanizer::cover(std::string_view word) const {
  // With a length limit of 0 no start is within reach of a lookup, so the whole word comes back as
  // one unlisted piece.
  if (lexicon_.empty()) return cheapest_cover(word, nullptr, 0);
  return cheapest_cover(word, [this](const std::string& text) { return lexicon_.count(text) > 0; },
                        longest_entry_);
}

std::string Romanizer::guess(std::string_view piece) const {
  // The limit counts code points, not bytes; a Khmer letter takes three bytes in UTF-8.
  if (vnk::utf8::decode(piece).size() <= zelto::text::g2p::kLongestWord) return guess_run(piece);
  std::vector<std::string> syllables;
  for (const std::string& run : runs_of(piece, zelto::text::g2p::kLongestWord)) {
    std::string p = guess_run(run);
    if (!p.empty()) syllables.push_back(std::move(p));
  }
  return join(syllables, " . ");
}

std::string Romanizer::guess_run(std::string_view piece) const {
  // Built on the first call and shared by all later ones; C++ makes this initialization
  // thread-safe.
  static const pemra::decode::DecodeOptions options = guess_options();
  std::string first;
  bool have_first = false;
  for (const pemra::decode::PathData& path : g2p_model_->phoneticize(piece, options)) {
    std::string candidate = candidate_pronunciation(zelto::text::g2p::spell(*g2p_model_, path.uniques));
    // "k ɑ m" passes with one vowel, one phone before it and one after; "k m" has no vowel and
    // fails. An empty candidate fails as well, so the result is empty only if the first path gave
    // nothing or there were no paths.
    if (well_formed(candidate)) return candidate;
    if (!have_first) {
      first = std::move(candidate);
      have_first = true;
    }
  }
  return first;
}

}  // namespace vnk_lib::romanize
