// Khmer word segmentation: clusters, their attributes, and the CRF labels.
#include "zelto/text/segment.hpp"

#include <algorithm>
#include <utility>

#include "text/khmer_chars.hpp"
#include "text/segment_attributes.hpp"
#include "vnk/utf8.hpp"

namespace zelto::text::segment {
namespace {

using chars::in;

// U+17D4..U+17DB but U+17D6 (KHAN, BARIYOOSAN, LEK TOO, BEYYAL, PHNAEK
// MUAN, KOOMUUT, CURRENCY SYMBOL RIEL), comma, full stop, question mark, space.
bool is_punct(char32_t c) {
  return (in(c, 0x17D4, 0x17DB) && c != 0x17D6) || c == U',' || c == U'.' || c == U'?' || c == U' ';
}
// Khmer digits, then ASCII digits.
bool is_digit(char32_t c) { return in(c, 0x17E0, 0x17E9) || in(c, U'0', U'9'); }
bool is_lunar(char32_t c) { return in(c, 0x19E0, 0x19FF); }
// Runs past the last consonant, U+17A2, to take in the independent vowels, which start a cluster
// in the same way.
bool is_consonant(char32_t c) { return in(c, 0x1780, 0x17B3); }

// Whether the cluster that holds c continues with next (none at the end).
bool continues(char32_t c, std::optional<char32_t> next) {
  // Runs of other scripts stay together, so "ab5" is one cluster. A comma, full stop, question
  // mark or space counts as Khmer here and ends the run.
  if (!is_khmer_char(c) && next && *next != U' ' && !is_khmer_char(*next)) return true;
  if (is_digit(c)) {
    if (!next) return false;
    // Khmer and ASCII digits may mix within one number.
    if (is_digit(*next)) return true;
  }
  if (next && *next != U' ' && is_khmer_char(c) && is_khmer_char(*next)) {
    const bool starts_cluster = is_consonant(*next) || is_punct(*next) || is_digit(*next) || is_lunar(*next);
    // COENG binds the letter behind it. In KA COENG RO AA no step starts a new cluster, so all
    // four stay together, while a following KA begins the next one.
    return !starts_cluster || c == chars::COENG;
  }
  return false;
}

// A cluster as the attributes see it.
struct Cluster {
  std::string_view text;
  std::string type;
  double ns;  // 1 when its first character has type "NS"
};

// Empty text leaves first at zero and gets ns 0, although get_type(0) would answer "NS".
Cluster describe(std::string_view text) {
  char32_t first = 0;
  if (!text.empty()) vnk::utf8::sequence_at(text, &first);
  return {text, kcc_type(text), !text.empty() && get_type(first) == "NS" ? 1.0 : 0.0};
}

// Calls emit(name, value) for each attribute of cluster i, in order; names are
// built in scratch and live until the next call of emit.
template <class Emit>
void each_feature(std::span<const Cluster> c, std::size_t i, std::string& scratch, Emit&& emit) {
  const std::size_t n = c.size();
  // Joins the cluster texts in the order given, without a separator. The prefix is part of the
  // attribute's name, so changing one yields names that a model trained with the old ones does not
  // know.
  auto join = [&](std::string_view prefix, std::initializer_list<std::size_t> at) {
    scratch.assign(prefix);
    for (std::size_t k : at) scratch.append(c[k].text);
    emit(std::string_view(scratch), 1.0);
  };
  auto type = [&](std::string_view prefix, std::size_t k) {
    scratch.assign(prefix);
    scratch.append(c[k].type);
    emit(std::string_view(scratch), 1.0);
  };
  join("kcc:", {i});
  type("t:", i);
  emit("ns", c[i].ns);
  // A lone cluster gets both BOS and EOS.
  if (i == 0) {
    emit("BOS", 1.0);
  } else {
    join("kcc[-1]:", {i - 1});
    type("kcc[-1]t:", i - 1);
    join("kcc[-1:0]:", {i - 1, i});
    emit("ns-1", c[i - 1].ns);
  }
  // The guard comes before the subtraction because i is unsigned and i - 2 would wrap round.
  if (i >= 2) {
    join("kcc[-2]:", {i - 2});
    type("kcc[-2]t:", i - 2);
    join("kcc[-2:-1]:", {i - 2, i - 1});
    join("kcc[-2:0]:", {i - 2, i - 1, i});
  }
  if (i >= 3) {
    join("kcc[-3]:", {i - 3});
    type("kcc[-3]t:", i - 3);
    join("kcc[-3:0]:", {i - 3, i - 2, i - 1, i});
    join("kcc[-3:-1]:", {i - 3, i - 2, i - 1});
    join("kcc[-3:-2]:", {i - 3, i - 2});
  }
  if (i + 1 < n) {
    join("kcc[+1]:", {i + 1});
    type("kcc[+1]t:", i + 1);
    // The texts are joined in reading order, i before i + 1, although the name puts +1 first.
    join("kcc[+1:0]:", {i, i + 1});
    emit("ns+1", c[i + 1].ns);
  } else {
    emit("EOS", 1.0);
  }
  if (i + 2 < n) {
    join("kcc[+2]:", {i + 2});
    type("kcc[+2]t:", i + 2);
    join("kcc[+1:+2]:", {i + 1, i + 2});
    join("kcc[0:+2]:", {i, i + 1, i + 2});
    // The ns value is given up to two clusters ahead but just one behind.
    emit("ns+2", c[i + 2].ns);
  }
  if (i + 3 < n) {
    join("kcc[+3]:", {i + 3});
    type("kcc[+3]t:", i + 3);
    join("kcc[+2:+3]:", {i + 2, i + 3});
    join("kcc[+1:+3]:", {i + 1, i + 2, i + 3});
    join("kcc[0:+3]:", {i, i + 1, i + 2, i + 3});
  }
}

std::vector<Cluster> describe_all(std::span<const std::string_view> texts) {
  std::vector<Cluster> out;
  out.reserve(texts.size());
  for (std::string_view t : texts) out.push_back(describe(t));
  return out;
}

}  // namespace

// Includes the ASCII marks and the space from is_punct, which is what keeps them out of runs of
// foreign text.
bool is_khmer_char(char32_t c) { return in(c, 0x1780, 0x17FF) || is_punct(c) || is_lunar(c); }

// "NS" takes whatever the ranges above leave: digits, punctuation, other scripts and also U+17D1.
std::string_view get_type(char32_t c) {
  if (is_consonant(c)) return "C";
  if (in(c, 0x17B4, 0x17C8)) return "W";
  if (c == chars::COENG) return "S";
  if (in(c, 0x17C9, 0x17D0)) return "D";
  return "NS";
}

// Counts code points, not bytes: KA alone gives "C", KA COENG RO gives "K3" and empty text gives
// "K0".
std::string kcc_type(std::string_view cluster) {
  std::size_t count = 0;
  char32_t first = 0;
  for (std::string_view rest = cluster; !rest.empty(); ++count) {
    char32_t cp = 0;
    rest.remove_prefix(vnk::utf8::sequence_at(rest, &cp));
    if (count == 0) first = cp;
  }
  if (count == 1) return std::string(get_type(first));
  return "K" + std::to_string(count);
}

// Walks the text with one character of lookahead. The views lie end to end in the caller's buffer,
// which must outlive them; segment relies on this to work out word positions.
std::vector<std::string_view> clusters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0, pos = 0;
  char32_t c = 0;
  std::size_t len = vnk::utf8::sequence_at(text, &c);
  while (pos < text.size()) {
    const std::size_t next_pos = pos + len;
    std::optional<char32_t> next;
    std::size_t next_len = 0;
    if (next_pos < text.size()) {
      char32_t cp = 0;
      next_len = vnk::utf8::sequence_at(text.substr(next_pos), &cp);
      next = cp;
    }
    // With no next character continues answers false, so the last cluster is closed inside the
    // loop.
    if (!continues(c, next)) {
      out.push_back(text.substr(start, next_pos - start));
      start = next_pos;
    }
    pos = next_pos;
    // The lookahead becomes the current character, which saves decoding it twice.
    c = next.value_or(0);
    len = next_len;
  }
  return out;
}

// The index i must be below texts.size(). Each call describes the whole list again, so calling it
// for every cluster costs quadratic time.
std::vector<crf::Attribute> features(std::span<const std::string_view> texts, std::size_t i) {
  const std::vector<Cluster> c = describe_all(texts);
  std::vector<crf::Attribute> out;
  std::string scratch;
  each_feature(c, i, scratch, [&](std::string_view name, double value) { out.push_back({std::string(name), value}); });
  return out;
}

// The model is moved into tagger_, so the other two members read it from there, and tagger_ must
// be declared before them.
Segmenter::Segmenter(std::shared_ptr<const crf::Model> model)
    : tagger_(std::move(model)),
      begins_word_(tagger_.model().label_id("1")),
      attributes_(std::make_unique<AttributeIds>(tagger_.model())) {}

// Defined here, where AttributeIds is a complete type, as the unique_ptr needs that to delete it.
Segmenter::Segmenter(Segmenter&&) noexcept = default;
Segmenter& Segmenter::operator=(Segmenter&&) noexcept = default;
Segmenter::~Segmenter() = default;

vnk::Expected<Segmenter, SegmentError> Segmenter::create(std::vector<std::uint8_t> model_bytes) {
  auto model = crf::Model::parse(std::move(model_bytes));
  if (!model) return vnk::fail(SegmentError{SegmentError::Kind::Io, model.error().text()});
  return Segmenter(std::make_shared<const crf::Model>(std::move(model).value()));
}

// Empty text gives an empty list, not an error. The tagger is reused from call to call, so one
// Segmenter must not serve two calls at once.
vnk::Expected<std::vector<std::string>, SegmentError> Segmenter::segment(std::string_view text) {
  const std::vector<std::string_view> texts = clusters(text);
  std::vector<std::string> words;
  if (texts.empty()) return words;

  // Sets the tagger up for this many clusters; the attributes must all be added before viterbi
  // picks the labels.
  tagger_.start(texts.size());
  attributes_->each(texts, [&](std::size_t i, std::uint32_t id, double value) { tagger_.add_known(i, id, value); });
  auto labels = tagger_.viterbi();
  if (!labels) return vnk::fail(SegmentError{SegmentError::Kind::Io, labels.error().text()});

  // Clusters are consecutive views of the text: a word is the stretch from
  // the start of its first cluster to the start of the next word.
  std::size_t begin = 0;
  // Starts at 1, since the first cluster opens a word whatever its label. With word starts at
  // clusters 0 and 2 of three, i = 1 is passed over, i = 2 closes clusters 0 and 1, and i = 3
  // closes the last word.
  for (std::size_t i = 1; i <= texts.size(); ++i) {
    if (i < texts.size() && (*labels)[i] != begins_word_) continue;
    const std::size_t end = i < texts.size() ? static_cast<std::size_t>(texts[i].data() - text.data()) : text.size();
    // Copies the characters, so the words do not depend on the text's lifetime.
    words.emplace_back(text.substr(begin, end - begin));
    begin = end;
  }
  return words;
}

}  // namespace zelto::text::segment
