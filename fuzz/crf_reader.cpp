// The CRFsuite model reader on damaged files: Model::parse either refuses the
// bytes with an error or gives a model every part of which can be used. The
// tagger then labels a few sequences with it.
#include <cmath>
#include <memory>

#include "target.hpp"
#include "zelto/crf.hpp"

namespace {

using namespace zelto::crf;

// Labels, attributes, state and transition features of a few sizes.
std::vector<ModelContents> models() {
  // A state is attribute, label, weight, and ids are positions in the lists: {2, 0, 0.25} ties
  // "bias" to the label with id 0, whose name is "1". Names and ids differ on purpose of the data,
  // so mixing them up shows.
  ModelContents small;
  small.labels = {"1", "0"};
  small.attributes = {"a", "b", "bias", "w\xE1\x9E\x80"};
  small.states = {{0, 0, 2.0}, {0, 1, -1.0}, {1, 1, 1.5}, {2, 0, 0.25}, {3, 1, 4.0}};
  small.transitions = {{0, 0, 0.5}, {0, 1, -0.5}, {1, 0, -0.25}, {1, 1, 0.75}};

  // The smallest model with a feature: one label, one attribute and no transitions.
  ModelContents one_label;
  one_label.labels = {"B"};
  one_label.attributes = {"x"};
  one_label.states = {{0, 0, 1.0}};

  ModelContents wider;
  wider.labels = {"B", "I", "O"};
  for (int i = 0; i < 40; ++i) wider.attributes.push_back("c[" + std::to_string(i) + "]");
  // Spreads the attributes over the three labels: attribute 4 scores label 1 with 0.4.
  for (std::uint32_t a = 0; a < 40; ++a) wider.states.push_back({a, a % 3, 0.1 * a});
  // Starting from 0.5 keeps the sum in floating point, where from 2 to 0 gives -1.5 instead of
  // wrapping around as unsigned.
  for (std::uint32_t from = 0; from < 3; ++from)
    for (std::uint32_t to = 0; to < 3; ++to) wider.transitions.push_back({from, to, 0.5 - from + to});

  // Labels alone, so the attribute and feature lists are empty.
  ModelContents no_features;
  no_features.labels = {"x", "y"};
  return {small, one_label, wider, no_features};
}

// Mixes attributes of different models, an unknown one and an item with no attributes at all.
const std::vector<Item>& sequence() {
  static const std::vector<Item> items = {
      {{"a", 1.0}, {"bias", 1.0}}, {{"b", 2.0}, {"c[3]", 1.0}}, {}, {{"w\xE1\x9E\x80", 0.5}, {"unknown", 1.0}}};
  return items;
}

}  // namespace

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() {
  std::vector<Bytes> out;
  for (const auto& contents : models()) out.push_back(write_model(contents));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes are copied into a vector that is handed to the parser.
  auto parsed = Model::parse(std::vector<std::uint8_t>(data, data + size));
  if (!parsed) {
    vnk_fuzz::check(!parsed.error().text().empty(), "a refusal has a text");
    return 0;
  }
  const auto model = std::make_shared<const Model>(std::move(parsed).value());
  const std::size_t labels = model->num_labels();
  for (std::uint32_t l = 0; l < labels; ++l) {
    // Only requires that some id is found, not that it equals l.
    vnk_fuzz::check(model->label_id(model->label(l)).has_value(), "every label name finds an id");
    for (std::uint32_t m = 0; m < labels; ++m) static_cast<void>(model->transition(l, m));
  }
  std::size_t states = 0;
  for (std::uint32_t a = 0; a < model->num_attributes(); ++a) {
    for (const StateWeight& w : model->state_weights(a)) {
      // A label outside the model would point past the scores kept per label.
      vnk_fuzz::check(w.label < labels, "state features score a label of the model");
      ++states;
    }
  }
  // Walking the attributes must reach exactly as many features as the model reports.
  vnk_fuzz::check(states == model->num_state_features(), "the state features add up");
  for (const char* name : {"a", "b", "bias", "c[3]", "x", "", "unknown"}) {
    // A damaged model may lack any of these names, so only an id that is found has to be in range.
    if (const auto id = model->attribute_id(name)) vnk_fuzz::check(*id < model->num_attributes(), "attribute id");
  }
  Tagger tagger(model);
  const auto tags = tagger.tag(sequence());
  // Tagging may fail; a result has one label for each of the four items, including the empty one.
  if (tags) vnk_fuzz::check(tags->size() == sequence().size(), "one label per item");
  return 0;
}
