/*
 * Checks how text is cut into clusters, how each cluster is described by named features of itself
 * and up to three neighbours on each side, and how a CRF model's labels turn clusters into words:
 * label "1" begins a word, and any other label continues the one before. Small models written in
 * memory make the expected words easy to foresee. Random texts with malformed UTF-8 then check
 * that no byte is lost, and that the quick path through remembered attribute ids agrees with
 * looking up every feature by name. The random generators have fixed seeds, so a failing round can
 * be run again.
 */
#include "zelto/text/segment.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "text/segment_attributes.hpp"
#include "vnk/utf8.hpp"
#include "zelto/crf.hpp"

namespace {

using namespace zelto::text::segment;
using zelto::crf::ModelContents;
using Words = std::vector<std::string>;

// Adds nothing between the words, because spaces are part of the words themselves; the result must
// equal the segmented text byte for byte.
std::string join(const Words& words) {
  std::string out;
  for (const auto& w : words) out += w;
  return out;
}

// Khmer letters the cases use.
const std::string KA = "\u1780", KHA = "\u1781", KO = "\u1782", AA = "\u17B6", COENG = "\u17D2",
                  KHAN = "\u17D4", ZERO = "\u17E0", ONE = "\u17E1", THREE = "\u17E3";

TEST(Segment, Clusters) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> clusters;
  };
  // A consonant after COENG stays in its cluster, while one after a vowel sign starts a new
  // cluster. Digits of both scripts share one run, and that run goes on into Latin letters but not
  // into Khmer ones. Malformed bytes are kept: one after a Latin letter joins its run, and one
  // after a Khmer cluster stands alone.
  const Case cases[] = {
      {"empty", "", {}},
      {"latin words and a space", "abc def", {"abc", " ", "def"}},
      {"mixed digit run", "12" + THREE + "4", {"12" + THREE + "4"}},
      {"khmer digits then a consonant", ZERO + ONE + KA, {ZERO + ONE, KA}},
      {"consonant after coeng", KA + COENG + KA + AA, {KA + COENG + KA + AA}},
      {"consonant after a vowel sign", KA + AA + KHA, {KA + AA, KHA}},
      {"vowel sign after a space", " " + AA, {" " + AA}},
      {"khan after khmer", KA + KHAN, {KA, KHAN}},
      {"latin then khmer", "ab" + KA, {"ab", KA}},
      {"digits then latin", "12ab", {"12ab"}},
      {"khmer then latin", KA + "x", {KA, "x"}},
      {"malformed bytes", "a\xFF" + KA + "\xE1", {"a\xFF", KA, "\xE1"}},
  };
  for (const Case& c : cases) {
    const auto got = clusters(c.text);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.clusters) << c.name;
  }
}

TEST(Segment, Types) {
  struct Case {
    std::string cluster;
    std::string type;
  };
  // A single character gets a class of its own. Anything else gets "K" and its number of
  // characters, not bytes: KA + COENG + KA is nine bytes but "K3", and the empty string is "K0".
  const Case cases[] = {
      {"a", "NS"}, {" ", "NS"}, {"7", "NS"}, {KA, "C"}, {AA, "W"}, {COENG, "S"}, {"\u17C9", "D"},
      {"\u17D0", "D"}, {"\u17D1", "NS"}, {"\u17B3", "C"}, {"\u17B4", "W"}, {"\u17C8", "W"}, {KHAN, "NS"},
      {"ab", "K2"}, {KA + COENG + KA, "K3"}, {"", "K0"},
  };
  for (const Case& c : cases) EXPECT_EQ(kcc_type(c.cluster), c.type) << c.cluster;

  // The block runs from 0x1780 to 0x17FF with both ends included, and 0x177F lies just outside.
  // The space and "?" count as Khmer here although kcc_type gives the space "NS", so the two
  // functions cannot replace each other.
  EXPECT_TRUE(is_khmer_char(0x1780));
  EXPECT_TRUE(is_khmer_char(0x17FF));
  EXPECT_TRUE(is_khmer_char(U' '));
  EXPECT_TRUE(is_khmer_char(U'?'));
  EXPECT_TRUE(is_khmer_char(0x19E0));
  EXPECT_FALSE(is_khmer_char(0x177F));
  EXPECT_FALSE(is_khmer_char(U'a'));
  EXPECT_FALSE(is_khmer_char(U'1'));
}

// Pairs can be compared and printed by gtest as they are, so a mismatch shows the names and
// values.
std::vector<std::pair<std::string, double>> pairs(const std::vector<zelto::crf::Attribute>& attrs) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& a : attrs) out.emplace_back(a.name, a.value);
  return out;
}

TEST(Segment, FeaturesOfASingleCluster) {
  const std::vector<std::string_view> one = {"ab"};
  // A lone cluster is both first and last, so it gets BOS and EOS and no neighbour features. The
  // comparison covers the order of the features too.
  EXPECT_EQ(pairs(features(one, 0)), (std::vector<std::pair<std::string, double>>{
                                         {"kcc:ab", 1}, {"t:K2", 1}, {"ns", 1}, {"BOS", 1}, {"EOS", 1}}));
  const std::vector<std::string_view> khmer = {"\u1780"};
  // For a Khmer cluster "ns" is still present, with the value 0, instead of being left out.
  EXPECT_EQ(pairs(features(khmer, 0))[2], (std::pair<std::string, double>{"ns", 0}));
}

TEST(Segment, FeaturesInTheMiddle) {
  // Seven clusters; cluster 3 sees three on each side. "x" and the space are
  // NS, the Khmer ones are not.
  const std::vector<std::string_view> c = {"a", "\u1780", "c", "d", " ", "\u1781", "g"};
  // Names spell out the text of the clusters they cover, so "kcc[-2:0]:" is followed by clusters
  // 1, 2 and 3 joined. A model finds its weights by these names, and a changed character means
  // that a weight is no longer found. The two sides differ: the right has "ns+1" and "ns+2", the
  // left only "ns-1". "ns+2" is 0 because cluster 5 is Khmer.
  const std::vector<std::pair<std::string, double>> expected = {
      {"kcc:d", 1},
      {"t:NS", 1},
      {"ns", 1},
      {"kcc[-1]:c", 1},
      {"kcc[-1]t:NS", 1},
      {"kcc[-1:0]:cd", 1},
      {"ns-1", 1},
      {"kcc[-2]:\u1780", 1},
      {"kcc[-2]t:C", 1},
      {"kcc[-2:-1]:\u1780c", 1},
      {"kcc[-2:0]:\u1780cd", 1},
      {"kcc[-3]:a", 1},
      {"kcc[-3]t:NS", 1},
      {"kcc[-3:0]:a\u1780cd", 1},
      {"kcc[-3:-1]:a\u1780c", 1},
      {"kcc[-3:-2]:a\u1780", 1},
      {"kcc[+1]: ", 1},
      {"kcc[+1]t:NS", 1},
      {"kcc[+1:0]:d ", 1},
      {"ns+1", 1},
      {"kcc[+2]:\u1781", 1},
      {"kcc[+2]t:C", 1},
      {"kcc[+1:+2]: \u1781", 1},
      {"kcc[0:+2]:d \u1781", 1},
      {"ns+2", 0},
      {"kcc[+3]:g", 1},
      {"kcc[+3]t:NS", 1},
      {"kcc[+2:+3]:\u1781g", 1},
      {"kcc[+1:+3]: \u1781g", 1},
      {"kcc[0:+3]:d \u1781g", 1},
  };
  EXPECT_EQ(pairs(features(c, 3)), expected);
  // The ends: BOS only first, EOS only last.
  const auto first = pairs(features(c, 0));
  // Index 3 comes right after the three features of the cluster itself, so BOS takes the place
  // where the left neighbours would otherwise begin.
  EXPECT_EQ(first[3].first, "BOS");
  const auto last = pairs(features(c, 6));
  // For cluster 6 the positions -3 and -2 are clusters 3 and 4, "d" and the space. EOS follows the
  // last neighbour feature.
  EXPECT_EQ(last[last.size() - 2].first, "kcc[-3:-2]:d ");
  EXPECT_EQ(last.back(), (std::pair<std::string, double>{"EOS", 1}));
}

// A model whose only weights make the cluster "ក" begin a word. Its labels
// are "0" then "1", so a cluster without known attributes ties and takes "0".
std::vector<std::uint8_t> ka_model() {
  ModelContents contents;
  contents.labels = {"0", "1"};
  contents.attributes = {"kcc:\u1780", "unused"};
  // Each entry is attribute index, label index, weight. "ក" scores 3 for "1" and -3 for "0", and
  // with no transition weights each cluster is decided by itself, whatever stands next to it.
  contents.states = {{0, 1, 3.0}, {0, 0, -3.0}, {1, 0, 1.0}};
  return zelto::crf::write_model(contents);
}

// Every cluster begins a word ("ns" with any value, and a bias on "t:").
std::vector<std::uint8_t> every_cluster_model(const char* begin_label) {
  ModelContents contents;
  contents.labels = {"other", begin_label};
  contents.attributes = {"BOS", "EOS"};
  contents.states = {{0, 1, 1.0}, {1, 1, 1.0}};
  // BOS and EOS pull only the end clusters to the second label; these weights pull the ones
  // between. For three clusters all on that label the score is 1 + 5 + 5 + 1 = 12, while the other
  // label in the middle gives 1 + 0 + 5 + 1 = 7.
  contents.transitions = {{1, 1, 5.0}, {0, 1, 5.0}};
  return zelto::crf::write_model(contents);
}

Segmenter make(std::vector<std::uint8_t> bytes) {
  auto s = Segmenter::create(std::move(bytes));
  if (!s) throw std::runtime_error(s.error().text());
  return std::move(s).value();
}

TEST(Segment, WordsFromLabels) {
  Segmenter ka = make(ka_model());
  Segmenter every = make(every_cluster_model("1"));
  // Only the exact label "1" begins a word, so a model that favours "B" just as strongly never
  // splits a text.
  Segmenter never = make(every_cluster_model("B"));  // no label "1"
  struct Case {
    const char* name;
    Segmenter* segmenter;
    std::string text;
    Words words;
  };
  // In the second case KHA, KO and the space have no known attribute, take "0" and join the word
  // before, so a space ends up at the end of a word. In the third KHA takes "0" as well but still
  // opens the first word, since there is none before it to join.
  const Case cases[] = {
      {"empty text", &ka, "", {}},
      {"words begin at KA", &ka, KA + KHA + KA + KO + " " + KA, {KA + KHA, KA + KO + " ", KA}},
      {"the first cluster always begins", &ka, KHA + KA, {KHA, KA}},
      {"single cluster, whatever its label", &ka, "abc", {"abc"}},
      {"every cluster", &every, "ab cd", {"ab", " ", "cd"}},
      {"no label 1: one word", &never, "ab cd" + KA, {"ab cd" + KA}},
  };
  for (const Case& c : cases) {
    auto words = c.segmenter->segment(c.text);
    ASSERT_TRUE(words) << c.name;
    EXPECT_EQ(*words, c.words) << c.name;
  }
}

TEST(Segment, ModelErrors) {
  auto none = Segmenter::create({});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "not a CRFsuite model file");
  auto bytes = ka_model();
  bytes.resize(bytes.size() - 3);
  // Passes a copy, since the size of the shortened bytes is needed below for the message. That
  // message gives the size found and the full size, three bytes more.
  auto cut = Segmenter::create(bytes);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().kind, SegmentError::Kind::Io);
  EXPECT_EQ(cut.error().as_error().chain(),
            "damaged CRFsuite model: the file is truncated: " + std::to_string(bytes.size()) + " of " +
                std::to_string(bytes.size() + 3) + " bytes");
}

TEST(Segment, RealCrfsuiteFileServes) {
  std::ifstream in(VNK_SHARED_DATA "/crfsuite/vi-ws.crfsuite", std::ios::binary);
  Segmenter s = make({std::istreambuf_iterator<char>(in), {}});
  // Its labels are B-W and I-W: no cluster after the first begins a word.
  auto words = s.segment(KA + AA + KHA + " ab");
  ASSERT_TRUE(words);
  EXPECT_EQ(*words, Words{KA + AA + KHA + " ab"});
}

// length counts the pieces picked, not bytes or characters; one piece takes one to four bytes.
std::string random_text(std::mt19937& rng, std::size_t length) {
  static const std::vector<char32_t> pool = {
      0x1780, 0x1781, 0x17A2, 0x17B3, 0x17B4, 0x17B6, 0x17C8, 0x17C9, 0x17D0, 0x17D1, 0x17D2, 0x17D4,
      0x17D5, 0x17DB, 0x17E0, 0x17E9, 0x17FF, 0x19E0, 0x19FF, U' ', U',', U'.', U'?', U'a', U'Z', U'0',
      U'9', 0x0300, 0x200B, 0x200C, 0x200D, 0x25CC, 0x0E01, 0x10FFFF, 0xFFFD, U'\n', U'\t'};
  std::string out;
  // Both ends are included, so the last four values, from pool.size() on, select the four
  // malformed strings. The 3 has to change together with the length of that list, or the index
  // runs past its end.
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() + 3);
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t k = pick(rng);
    if (k < pool.size()) {
      vnk::utf8::append(out, pool[k]);
    } else {
      // These are a cut-off sequence, a lone continuation byte, a byte that never occurs in UTF-8,
      // and an encoded surrogate. Pieces can meet: the first followed by the second makes a
      // well-formed U+1780.
      static const char* const kMalformed[] = {"\xE1\x9E", "\x80", "\xFF", "\xED\xA0\x80"};
      out += kMalformed[k - pool.size()];
    }
  }
  return out;
}

TEST(Segment, WordsAlwaysConcatenateToTheInput) {
  Segmenter ka = make(ka_model());
  Segmenter every = make(every_cluster_model("1"));
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 79 again and again, so 25 of the 2000 rounds use the empty text, which
    // must give no words.
    const std::string text = random_text(rng, static_cast<std::size_t>(round % 80));
    for (Segmenter* s : {&ka, &every}) {
      auto words = s->segment(text);
      ASSERT_TRUE(words);
      EXPECT_EQ(join(*words), text) << testing::PrintToString(text);
      for (const auto& w : *words) EXPECT_FALSE(w.empty());
    }
  }
  const std::string long_text = random_text(rng, 200000);
  auto words = ka.segment(long_text);
  ASSERT_TRUE(words);
  EXPECT_EQ(join(*words), long_text);
}

// A model that knows many of the attribute names of some random texts (and
// a few it will never see), with random weights for two labels.
std::vector<std::uint8_t> random_weights_model(std::mt19937& rng) {
  ModelContents contents;
  contents.labels = {"0", "1"};
  // A set, because the texts produce the same names many times and each attribute may be listed
  // only once. Its order also fixes the ids, which are the positions in contents.attributes.
  std::set<std::string> names = {"ns", "ns-1", "ns+1", "ns+2", "BOS", "EOS", "never seen"};
  for (int t = 0; t < 60; ++t) {
    const std::string text = random_text(rng, 40);
    const auto c = clusters(text);
    for (std::size_t i = 0; i < c.size(); ++i) {
      for (const auto& a : features(c, i)) {
        // Keeps about two in three of the names, so later texts hold both features that the model
        // knows and ones it has to skip.
        if (rng() % 3 != 0 && a.name.find('\0') == std::string::npos) names.insert(a.name);
      }
    }
  }
  contents.attributes.assign(names.begin(), names.end());
  std::uniform_real_distribution<double> weight(-2.0, 2.0);
  for (std::uint32_t a = 0; a < contents.attributes.size(); ++a) {
    for (std::uint32_t label : {0u, 1u}) {
      if (rng() % 4 != 0) contents.states.push_back({a, label, weight(rng)});
    }
  }
  for (std::uint32_t from : {0u, 1u}) {
    for (std::uint32_t to : {0u, 1u}) contents.transitions.push_back({from, to, weight(rng)});
  }
  return zelto::crf::write_model(contents);
}

std::shared_ptr<const zelto::crf::Model> parsed(std::vector<std::uint8_t> bytes) {
  auto model = zelto::crf::Model::parse(std::move(bytes));
  if (!model) throw std::runtime_error(model.error().text());
  return std::make_shared<const zelto::crf::Model>(std::move(model).value());
}

// Texts whose clusters repeat (so remembered ids are used), with a NUL now
// and then (a name ends at its first NUL).
std::string repeating_text(std::mt19937& rng, std::size_t length) {
  std::string out = random_text(rng, length);
  // The NUL is built with an explicit count, since a literal that starts with one would make an
  // empty string. It goes in at the middle byte, which can also cut a character in two.
  if (rng() % 5 == 0) out.insert(out.size() / 2, std::string(1, '\0') + "x");
  return out;
}

TEST(SegmentAttributes, IdsAreThoseOfTheAttributeNamesInOrder) {
  std::mt19937 rng(11);
  const auto model = parsed(random_weights_model(rng));
  // Remembering at most 50 clusters and runs: forgotten again and again.
  for (std::size_t most : {std::size_t{50}, std::size_t{1} << 18}) {
    // One object serves all 300 rounds, so ids remembered from earlier texts are used for later
    // ones. With 50 entries it keeps forgetting; the large limit leaves room to remember.
    AttributeIds ids(*model, most);
    for (int round = 0; round < 300; ++round) {
      const std::string text = repeating_text(rng, static_cast<std::size_t>(round % 50));
      const auto c = clusters(text);
      std::vector<std::tuple<std::size_t, std::uint32_t, double>> expected, got;
      for (std::size_t i = 0; i < c.size(); ++i) {
        for (const auto& a : features(c, i)) {
          // Names unknown to the model are left out of the expected list, while a known one with
          // the value 0, such as "ns" of a Khmer cluster, stays in it.
          if (const auto id = model->attribute_id(a.name)) expected.emplace_back(i, *id, a.value);
        }
      }
      ids.each(c, [&](std::size_t i, std::uint32_t id, double value) { got.emplace_back(i, id, value); });
      ASSERT_EQ(got, expected) << testing::PrintToString(text);
    }
  }
}

TEST(Segment, LabelsAreThoseOfTaggingTheAttributeNames) {
  std::mt19937 rng(5);
  const std::vector<std::uint8_t> bytes = random_weights_model(rng);
  // The tagger gets the features by name and the segmenter starts from the same bytes, so any
  // difference in the words comes from the way the segmenter looks up ids or joins clusters.
  zelto::crf::Tagger reference(parsed(bytes));
  Segmenter s = make(bytes);
  std::size_t begins = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string text = repeating_text(rng, static_cast<std::size_t>(round % 60));
    const auto c = clusters(text);
    std::vector<zelto::crf::Item> items;
    for (std::size_t i = 0; i < c.size(); ++i) items.push_back(features(c, i));
    const auto labels = reference.tag(items);
    ASSERT_TRUE(labels);
    Words expected;
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (i == 0 || (*labels)[i] == "1") {
        expected.emplace_back(c[i]);
        // Counts only the words begun by a label. The first cluster begins one in any case, and
        // counting it would let a model that never says "1" pass the check at the end.
        begins += i > 0;
      } else {
        expected.back() += c[i];
      }
    }
    const auto words = s.segment(text);
    ASSERT_TRUE(words);
    ASSERT_EQ(*words, expected) << testing::PrintToString(text);
  }
  EXPECT_GT(begins, 100u);  // the labels are not all alike
}

}  // namespace
