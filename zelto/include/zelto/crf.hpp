#pragma once
// Linear-chain CRF models in the CRFsuite file format (CRF1d, as CRFsuite
// 0.12 writes it): a reader that checks every offset of the file before it is
// used, a Viterbi tagger over items given as (attribute name, value) pairs,
// and a writer of the same format for building small models in code.
//
// The tagger labels a sequence the way CRFsuite's own tagger does: each known
// attribute adds its state-feature weights, scaled by its value, to its item's
// label scores; attribute names the model does not know are skipped; the best
// label sequence under those scores and the transition weights wins, and a tie
// goes to the lowest label id.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"

namespace zelto::crf {

struct CrfError {
  enum class Kind {
    NotAModel,       // no CRFsuite CRF1d header
    Damaged,         // a field or offset of the file is out of range
    NoLabels,        // a model with no label cannot tag
    ValueNotFinite,  // tagging: a known attribute with a NaN or infinite value
  };
  Kind kind;
  std::string detail;  // Damaged: what is wrong; ValueNotFinite: the attribute

  std::string text() const;
  vnk::Error as_error() const { return vnk::Error(text()); }
};

struct Attribute {
  std::string name;
  double value = 1.0;
};
using Item = std::vector<Attribute>;

// One state feature as the tagger uses it: the label it scores and its weight.
struct StateWeight {
  std::uint32_t label;
  double weight;
};

// Bob Jenkins' lookup3 hashlittle, CRFsuite's string hash.
std::uint32_t hashlittle(std::span<const std::uint8_t> bytes, std::uint32_t initval);

class Model {
 public:
  // Reads a model from its bytes, which the model keeps (attribute look-ups
  // read the file's own hash tables). Every offset and count is checked here.
  static vnk::Expected<Model, CrfError> parse(std::vector<std::uint8_t> bytes);

  std::size_t num_labels() const { return labels_.size(); }
  std::size_t num_attributes() const { return state_begin_.size() - 1; }
  // Records of the feature chunk: state and transition features together.
  std::size_t num_features() const { return num_features_; }
  std::size_t num_state_features() const { return state_.size(); }

  const std::string& label(std::uint32_t id) const { return labels_.at(id); }
  std::optional<std::uint32_t> label_id(std::string_view name) const;
  // The id of an attribute name, looked up as CRFsuite does: the name ends at
  // its first NUL byte, and bytes are compared exactly.
  std::optional<std::uint32_t> attribute_id(std::string_view name) const;

  double transition(std::uint32_t from, std::uint32_t to) const { return trans_[from * labels_.size() + to]; }
  std::span<const StateWeight> state_weights(std::uint32_t attribute) const {
    return std::span(state_).subspan(state_begin_[attribute], state_begin_[attribute + 1] - state_begin_[attribute]);
  }

  // Where the attribute database sits in the file (its hash tables).
  struct Cqdb {
    std::uint64_t start = 0;  // chunk offset in the file
    std::uint64_t size = 0;
    std::uint32_t table_offset[256] = {};  // from the chunk start
    std::uint32_t table_slots[256] = {};
  };

 private:
  Model() = default;

  std::vector<std::uint8_t> bytes_;
  Cqdb attrs_;
  std::vector<std::string> labels_;
  std::vector<double> trans_;                // labels x labels, row = from
  std::vector<std::size_t> state_begin_{0};  // attributes + 1
  std::vector<StateWeight> state_;
  std::size_t num_features_ = 0;

  friend class Reader;
};

// Viterbi decoding over one model. A tagger keeps its work space between
// calls, so one tagger serves one thread at a time; taggers over the same
// model may run in parallel.
class Tagger {
 public:
  explicit Tagger(std::shared_ptr<const Model> model);

  const Model& model() const { return *model_; }

  // Labels of each item, by name, in item order.
  vnk::Expected<std::vector<std::string>, CrfError> tag(std::span<const Item> items);

  // The same in steps, for callers that make attribute names on the fly:
  // start a sequence of n items, add each item's attributes, then decode.
  void start(std::size_t items);
  void add(std::size_t item, std::string_view name, double value);
  // The same for an attribute already looked up (an id of the model) with a
  // finite value.
  void add_known(std::size_t item, std::uint32_t attribute, double value) {
    double* scores = state_.data() + item * model_->num_labels();
    for (const StateWeight& f : model_->state_weights(attribute)) scores[f.label] += f.weight * value;
  }
  vnk::Expected<std::vector<std::uint32_t>, CrfError> viterbi();

 private:
  std::shared_ptr<const Model> model_;
  std::size_t items_ = 0;
  std::vector<double> state_;  // items x labels
  std::vector<double> score_;
  std::vector<std::uint32_t> back_;
  std::optional<CrfError> error_;
};

// What write_model() writes: labels and attributes by id, and the features.
struct ModelContents {
  struct State {
    std::uint32_t attribute;
    std::uint32_t label;
    double weight;
  };
  struct Transition {
    std::uint32_t from;
    std::uint32_t to;
    double weight;
  };
  std::vector<std::string> labels;
  std::vector<std::string> attributes;
  std::vector<State> states;
  std::vector<Transition> transitions;
};

// A CRFsuite model file with CRFsuite's layout. Ids must be in range (the
// caller's duty; out-of-range ids throw vnk::Panic).
std::vector<std::uint8_t> write_model(const ModelContents& contents);

}  // namespace zelto::crf
