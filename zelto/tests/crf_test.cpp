/*
 * Exercises a reader, a writer and a tagger for CRFsuite models, and the hash function that goes
 * with them. Expected values come from stored JSON cases for a real model, and from a nine-feature
 * model built in memory whose scores can be worked out by hand. That small model passes through
 * write_model and Model::parse before a Tagger gets it, so the tagging tests also cover the round
 * trip. The damage tests overwrite or cut model bytes and expect an error value, not a crash.
 */
#include "zelto/crf.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zelto::crf;
using Bytes = std::vector<std::uint8_t>;

const std::string kCrfData = VNK_SHARED_DATA "/crfsuite/";

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Model parse_or_die(Bytes bytes) {
  auto model = Model::parse(std::move(bytes));
  // ASSERT macros need a function returning void, so a helper that returns a value reports failure
  // by throwing, which gtest by default turns into a failed test.
  if (!model) throw std::runtime_error(model.error().text());
  return std::move(model).value();
}

const Model& vi_ws() {
  // Parsed on the first call and then shared by reference between tests. If parsing throws, the
  // static stays uninitialised and the next call tries again.
  static const Model model = parse_or_die(read_bytes(kCrfData + "vi-ws.crfsuite"));
  return model;
}

const nlohmann::json& vi_ws_cases() {
  static const nlohmann::json cases = nlohmann::json::parse(std::ifstream(kCrfData + "vi-ws-cases.json"));
  return cases;
}

std::vector<Item> items_of(const nlohmann::json& json) {
  std::vector<Item> items;
  for (const auto& item : json) {
    Item attrs;
    // Each pair is a name and a value. Order and repeated names are kept, because a repeated name
    // counts again in the score.
    for (const auto& pair : item) attrs.push_back({pair.at(0).get<std::string>(), pair.at(1).get<double>()});
    items.push_back(std::move(attrs));
  }
  return items;
}

std::uint32_t hash_of(std::string_view s, std::uint32_t initval = 0) {
  return hashlittle({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, initval);
}

TEST(CrfHash, PublishedAndModelVectors) {
  EXPECT_EQ(hash_of(""), 0xdeadbeefu);
  EXPECT_EQ(hash_of("Four score and seven years ago"), 0x17770551u);
  EXPECT_EQ(hash_of("Four score and seven years ago", 1), 0xcd628161u);
  // The length 5 takes in the terminating NUL, so five bytes are hashed and not four. The two
  // label names below are hashed with their NUL as well.
  EXPECT_EQ(hash_of(std::string_view("bias", 5)), 0x76a409d1u);
  EXPECT_EQ(hash_of(std::string_view("B-W", 4)), 0x242d833bu);
  EXPECT_EQ(hash_of(std::string_view("I-W", 4)), 0xd317b392u);
}

TEST(CrfReader, RealModelCountsNamesAndWeights) {
  const Model& model = vi_ws();
  const auto& cases = vi_ws_cases();
  EXPECT_EQ(model.num_labels(), cases["counts"]["labels"].get<std::size_t>());
  EXPECT_EQ(model.num_attributes(), cases["counts"]["attributes"].get<std::size_t>());
  EXPECT_EQ(model.num_features(), cases["counts"]["features"].get<std::size_t>());
  EXPECT_EQ(model.num_state_features(), 49562u);
  const auto names = cases["label_names"].get<std::vector<std::string>>();
  for (std::uint32_t l = 0; l < names.size(); ++l) EXPECT_EQ(model.label(l), names[l]);

  const auto& checks = cases["reader_checks"];
  for (const auto& [name, id] : checks["attribute_ids"].items()) {
    EXPECT_EQ(model.attribute_id(name), id.get<std::uint32_t>()) << name;
  }
  for (const auto& name : checks["absent_attribute_names"]) {
    EXPECT_FALSE(model.attribute_id(name.get<std::string>())) << name;
  }
  for (const auto& [from, row] : checks["transition_weights_from_to"].items()) {
    for (const auto& [to, weight] : row.items()) {
      EXPECT_EQ(model.transition(*model.label_id(from), *model.label_id(to)), weight.get<double>());
    }
  }
  for (const auto& [attr, row] : checks["state_weights"].items()) {
    const auto id = model.attribute_id(attr);
    ASSERT_TRUE(id) << attr;
    for (const auto& [label, weight] : row.items()) {
      // The sum covers an attribute with several features for one label as well as one with none,
      // where it stays 0 and the JSON must say 0.
      double sum = 0;
      for (const StateWeight& f : model.state_weights(*id)) {
        if (f.label == *model.label_id(label)) sum += f.weight;
      }
      EXPECT_EQ(sum, weight.get<double>()) << attr << " " << label;
    }
  }
}

TEST(CrfTagger, ReproducesTheReferenceTagger) {
  // The model is copied out of the shared static. One Tagger serves all the sequences, so state
  // left over from one tag call would spoil the next.
  Tagger tagger(std::make_shared<const Model>(vi_ws()));
  const auto& json = vi_ws_cases();
  std::size_t checked = 0;
  for (const char* group : {"cases", "edge_cases"}) {
    for (const auto& c : json[group]) {
      const auto items = items_of(c["items"]);
      auto labels = tagger.tag(items);
      ASSERT_TRUE(labels) << labels.error().text();
      EXPECT_EQ(*labels, c["labels"].get<std::vector<std::string>>()) << c["check"];
      ++checked;
    }
  }
  // Guards against passing with nothing compared: empty groups would skip the loops without
  // failing any assertion.
  EXPECT_GE(checked, 7u);
}

TEST(CrfReader, OtherRealModels) {
  for (const char* file : {"vi-ner.crfsuite", "vi-ss.crfsuite"}) {
    auto model = Model::parse(read_bytes(kCrfData + file));
    ASSERT_TRUE(model) << file << ": " << model.error().text();
    EXPECT_GE(model->num_labels(), 2u) << file;
    EXPECT_GT(model->num_attributes(), 0u) << file;
    EXPECT_GT(model->num_features(), model->num_state_features()) << file;
  }
}

// A small model: labels "1" and "0"; attribute "a" favours "1", "b" favours
// "0", and staying on a label is rewarded.
ModelContents small_contents() {
  ModelContents contents;
  // Ids are positions in these lists, so label text and label id are opposites here: id 0 is "1"
  // and id 1 is "0".
  contents.labels = {"1", "0"};
  contents.attributes = {"a", "b", "bias", "w\xE1\x9E\x80"};
  // The triples are attribute id, label id and weight, so {0, 1, -1.0} makes "a" count against
  // label "0". Transitions are from, to and weight.
  contents.states = {{0, 0, 2.0}, {0, 1, -1.0}, {1, 1, 1.5}, {2, 0, 0.25}, {3, 1, 4.0}};
  contents.transitions = {{0, 0, 0.5}, {0, 1, -0.5}, {1, 0, -0.25}, {1, 1, 0.75}};
  return contents;
}

TEST(CrfWriter, RoundTrip) {
  const Model model = parse_or_die(write_model(small_contents()));
  EXPECT_EQ(model.num_labels(), 2u);
  EXPECT_EQ(model.num_attributes(), 4u);
  EXPECT_EQ(model.num_features(), 9u);
  EXPECT_EQ(model.label(0), "1");
  EXPECT_EQ(model.attribute_id("w\xE1\x9E\x80"), 3u);
  EXPECT_EQ(model.attribute_id("c"), std::nullopt);
  EXPECT_EQ(model.transition(1, 0), -0.25);
  ASSERT_EQ(model.state_weights(0).size(), 2u);
  EXPECT_EQ(model.state_weights(0)[1].weight, -1.0);
}

TEST(CrfTagger, AttributeSemantics) {
  Tagger tagger(std::make_shared<const Model>(parse_or_die(write_model(small_contents()))));
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<std::string> labels;
  };
  // Each item scores a label by value times weight. With "a" at 0.3 and "b" at 1.0, label "1" gets
  // 0.6 and "0" gets -0.3 + 1.5 = 1.2; with "a" twice it is 1.2 against 0.9. In the last case the
  // second item alone prefers "1" (0.4 against -0.2), yet "0", "0" scores 1.5 + 0.75 - 0.2 = 2.05
  // and beats "0", "1" at 1.5 - 0.25 + 0.4 = 1.65.
  const Case cases[] = {
      {"empty sequence", {}, {}},
      {"known attribute", {{{"a", 1.0}}}, {"1"}},
      {"unknown names only: a tie goes to the lowest id", {{{"zz", 1.0}, {"", 3.0}}}, {"1"}},
      {"negative value flips", {{{"a", -1.0}}}, {"0"}},
      {"zero value adds nothing", {{{"b", 0.0}}}, {"1"}},
      {"a name repeated adds twice", {{{"a", 0.3}, {"b", 1.0}, {"a", 0.3}}}, {"1"}},
      {"once is not enough", {{{"a", 0.3}, {"b", 1.0}}}, {"0"}},
      {"the name ends at its NUL", {{{std::string("a\0zz", 4), 1.0}}}, {"1"}},
      {"transitions decide", {{{"b", 1.0}}, {{"a", 0.2}}}, {"0", "0"}},
  };
  for (const Case& c : cases) {
    auto labels = tagger.tag(c.items);
    ASSERT_TRUE(labels) << c.name;
    EXPECT_EQ(*labels, c.labels) << c.name;
  }
}

TEST(CrfTagger, NonFiniteValueIsAnError) {
  Tagger tagger(std::make_shared<const Model>(parse_or_die(write_model(small_contents()))));
  const std::vector<Item> items = {{{"a", std::numeric_limits<double>::quiet_NaN()}}};
  auto labels = tagger.tag(items);
  ASSERT_FALSE(labels);
  EXPECT_EQ(labels.error().text(), "attribute value is not a finite number: a");
  // An unknown name is skipped whatever its value, and the tagger recovers.
  const std::vector<Item> unknown = {{{"zz", std::numeric_limits<double>::infinity()}}};
  EXPECT_TRUE(tagger.tag(unknown));
}

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Low byte first: 5000, or 0x1388, is written as 88 13 00 00. Existing bytes are overwritten, so
  // at + 4 must not exceed the size of b.
  for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

TEST(CrfReader, DamagedHeadersGiveClearErrors) {
  const Bytes good = write_model(small_contents());
  struct Case {
    const char* name;
    // Byte offset of a 32-bit header field. Each case replaces one field of a valid model and
    // leaves the rest intact.
    std::size_t at;
    std::uint32_t value;
    // Null when only the rejection matters and the message is not compared.
    const char* text;
  };
  // Offsets near the 32-bit limit test the bounds arithmetic: 0xFFFFFFF0 plus 16 wraps to 0 in 32
  // bits, so a sum kept in that width would look in range.
  const Case cases[] = {
      {"magic", 0, 0x46524378, "not a CRFsuite model file"},
      {"model type", 8, 0x41414141, "not a CRFsuite model file: not a first-order CRF (FOMC)"},
      {"size beyond the data", 4, 1u << 30, nullptr},
      {"version", 12, 7, "damaged CRFsuite model: unknown format version 7"},
      {"no labels", 20, 0, "the CRFsuite model has no labels"},
      {"feature offset", 28, 0xFFFFFFF0u, "damaged CRFsuite model: no feature chunk at offset 4294967280"},
      {"labels offset", 32, 3, "damaged CRFsuite model: no label database at offset 3"},
      {"attributes offset", 36, 0xFFFFFFFFu, "damaged CRFsuite model: no attribute database at offset 4294967295"},
      {"label refs offset", 40, 48, "damaged CRFsuite model: no LFRF chunk at offset 48"},
      {"attribute refs offset", 44, 0, "damaged CRFsuite model: no AFRF chunk at offset 0"},
      {"more attributes than named", 24, 50, "damaged CRFsuite model: the AFRF chunk is short of entries"},
      {"attributes beyond the file", 24, 0xFFFFFFFFu,
       "damaged CRFsuite model: 4294967295 attributes cannot fit in the file"},
      {"labels beyond reason", 20, 5000, "damaged CRFsuite model: 5000 labels, more than the 4096 a model may have"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    put_u32(bytes, c.at, c.value);
    auto model = Model::parse(std::move(bytes));
    ASSERT_FALSE(model) << c.name;
    if (c.text != nullptr) {
      EXPECT_EQ(model.error().text(), c.text) << c.name;
    }
  }
}

TEST(CrfReader, TruncatedFilesNeverCrash) {
  const Bytes good = write_model(small_contents());
  // Starts with empty input and stops one byte short of the whole, so each proper prefix must be
  // refused.
  for (std::size_t n = 0; n < good.size(); ++n) {
    auto model = Model::parse(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    ASSERT_FALSE(model) << n;
    EXPECT_FALSE(model.error().text().empty());
  }
  // The real model cut at a few places, and with its size field mended so that
  // the reader's own offset checks are what stop it.
  const Bytes real = read_bytes(kCrfData + "vi-ws.crfsuite");
  for (std::size_t n : {std::size_t{47}, std::size_t{1000}, std::size_t{991400}, std::size_t{2092990},
                        real.size() - 1}) {
    Bytes cut(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(n));
    auto model = Model::parse(cut);
    ASSERT_FALSE(model) << n;
    if (n >= 48) {
      EXPECT_EQ(model.error().text(), "damaged CRFsuite model: the file is truncated: " + std::to_string(n) +
                                          " of " + std::to_string(real.size()) + " bytes");
      put_u32(cut, 4, static_cast<std::uint32_t>(n));
      EXPECT_FALSE(Model::parse(std::move(cut))) << n;
    }
  }
}

TEST(CrfReader, CorruptedBytesNeverCrash) {
  const Bytes good = write_model(small_contents());
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::size_t> where(0, good.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::size_t rejected = 0;
  for (int round = 0; round < 20000; ++round) {
    Bytes bytes = good;
    // One to four bytes change per round. A draw may hit the same place twice or rewrite the value
    // already there, so a round can leave the model valid.
    for (int k = 0; k < 1 + round % 4; ++k) bytes[where(rng)] = static_cast<std::uint8_t>(byte(rng));
    auto model = Model::parse(std::move(bytes));
    if (!model) {
      ++rejected;
      continue;
    }
    // Whatever was accepted can tag without harm.
    Tagger tagger(std::make_shared<const Model>(std::move(model).value()));
    const std::vector<Item> items = {{{"a", 1.0}, {"b", 1.0}}, {{"bias", 1.0}}, {{"w\xE1\x9E\x80", 1.0}}};
    auto labels = tagger.tag(items);
    // An accepted model may still make tagging fail, and that is allowed; when it succeeds there
    // must be one label per item.
    if (labels) {
      EXPECT_EQ(labels->size(), 3u);
    }
  }
  EXPECT_GT(rejected, 0u);
}

}  // namespace
