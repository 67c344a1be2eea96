// Viterbi decoding in the log domain, as CRFsuite's tagger does it.
#include <cfloat>
#include <cmath>
#include <utility>

#include "vnk/error.hpp"
#include "zelto/crf.hpp"

namespace zelto::crf {

Tagger::Tagger(std::shared_ptr<const Model> model) : model_(std::move(model)) {
  if (!model_) throw vnk::Panic("a tagger needs a model");
}

// Has to come before add() and viterbi() for each sequence: it sizes the scores, one row of labels
// per item, and drops an error left from the previous sequence.
void Tagger::start(std::size_t items) {
  items_ = items;
  state_.assign(items * model_->num_labels(), 0.0);
  error_.reset();
}

// The name is looked up before the value is checked, so an attribute the model does not know is
// ignored even with a NaN value. For known ones the first bad value is kept and viterbi() reports
// it.
void Tagger::add(std::size_t item, std::string_view name, double value) {
  if (item >= items_) throw vnk::Panic("attribute for an item outside the sequence");
  const auto attribute = model_->attribute_id(name);
  if (!attribute) return;
  if (!std::isfinite(value)) {
    if (!error_) error_ = CrfError{CrfError::Kind::ValueNotFinite, std::string(name)};
    return;
  }
  add_known(item, *attribute, value);
}

// score_[t * L + j] is the best score of a path ending in label j at item t, and back_ at the same
// index is the label before it on that path.
vnk::Expected<std::vector<std::uint32_t>, CrfError> Tagger::viterbi() {
  if (error_) return vnk::fail(*std::exchange(error_, std::nullopt));
  const std::size_t T = items_, L = model_->num_labels();
  std::vector<std::uint32_t> labels(T, 0);
  if (T == 0) return labels;

  // Every cell is written before it is read.
  score_.resize(T * L);
  back_.resize(T * L);
  for (std::size_t j = 0; j < L; ++j) score_[j] = state_[j];
  for (std::size_t t = 1; t < T; ++t) {
    const double* prev = score_.data() + (t - 1) * L;
    double* curr = score_.data() + t * L;
    std::uint32_t* back = back_.data() + t * L;
    for (std::size_t j = 0; j < L; ++j) {
      // The first maximum wins a tie: the lowest label id.
      double best = -DBL_MAX;
      std::uint32_t arg = 0;
      for (std::size_t i = 0; i < L; ++i) {
        // With previous scores 1 and 2 and transition weights 3 and 0.5 into j, the sums are 4 and
        // 2.5, so label 0 is the predecessor.
        const double s = prev[i] + model_->transition(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
        if (best < s) {
          best = s;
          arg = static_cast<std::uint32_t>(i);
        }
      }
      back[j] = arg;
      curr[j] = best + state_[t * L + j];
    }
  }
  const double* last = score_.data() + (T - 1) * L;
  double best = -DBL_MAX;
  for (std::size_t j = 0; j < L; ++j) {
    if (best < last[j]) {
      best = last[j];
      labels[T - 1] = static_cast<std::uint32_t>(j);
    }
  }
  // Row t of back_ names the label at t - 1, so the path is recovered from the end and row 0 is
  // never read.
  for (std::size_t t = T - 1; t > 0; --t) labels[t - 1] = back_[t * L + labels[t]];
  return labels;
}

vnk::Expected<std::vector<std::string>, CrfError> Tagger::tag(std::span<const Item> items) {
  start(items.size());
  for (std::size_t t = 0; t < items.size(); ++t) {
    for (const Attribute& a : items[t]) add(t, a.name, a.value);
  }
  auto ids = viterbi();
  if (!ids) return vnk::fail(std::move(ids).error());
  std::vector<std::string> labels;
  labels.reserve(ids->size());
  for (std::uint32_t id : *ids) labels.push_back(model_->label(id));
  return labels;
}

}  // namespace zelto::crf
