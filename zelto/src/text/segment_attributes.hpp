#pragma once
// The segmenter's attributes as model attribute ids, straight from the
// clusters. Every attribute name is a prefix followed by one to four
// neighbouring clusters (or one cluster's type), so each distinct cluster,
// pair, triple and four of clusters is spelled out and looked up in the model
// once, and remembered by the ids of its clusters; a text then costs one
// look-up of each cluster and of each run of two, three and four clusters,
// with no attribute name built. What is remembered is kept between texts and
// dropped whole when it grows past a bound.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/crf.hpp"

namespace zelto::text::segment {

// No attribute of the model has this name.
inline constexpr std::uint32_t kUnknown = UINT32_MAX;

// The runs of two to four clusters that start at one position, each under
// every name it appears in.
enum PairName { kMinus1To0, kMinus2ToMinus1, kMinus3ToMinus2, kPlus1To0, kPlus1ToPlus2, kPlus2ToPlus3, kPairNames };
enum TripleName { kMinus2To0, kMinus3ToMinus1, kZeroToPlus2, kPlus1ToPlus3, kTripleNames };
enum FourName { kMinus3To0, kZeroToPlus3, kFourNames };
struct Runs {
  std::array<std::uint32_t, kPairNames> pair;
  std::array<std::uint32_t, kTripleNames> triple;
  std::array<std::uint32_t, kFourNames> four;
};

// Up to four cluster ids (kUnknown after the last) to the index of their
// Runs: one open-addressed table, linear probing, at most half full.
class RunIndex {
 public:
  using Key = std::array<std::uint32_t, 4>;
  // The index under key, or new_index stored under it first (added is then
  // true).
  std::uint32_t find_or_add(const Key& key, std::uint32_t new_index, bool& added);
  void clear();

 private:
  struct Slot {
    Key key;
    std::uint32_t index;  // kUnknown: empty
  };
  void grow();
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

class AttributeIds {
 public:
  // Remembers at most `most` clusters and runs (more only within one text).
  explicit AttributeIds(const crf::Model& model, std::size_t most = std::size_t{1} << 17);

  // Calls emit(i, id, value) for each attribute of each cluster of a text, in
  // cluster order and, within a cluster, in the order of the attribute list;
  // attributes the model lacks are left out.
  template <class Emit>
  void each(std::span<const std::string_view> clusters, Emit&& emit);

 private:
  // The clusters at offsets -3..+3 from the cluster described: its text
  // attribute ("kcc[-1]:" ...) and its type attribute ("kcc[-1]t:" ...).
  struct Single {
    std::array<std::uint32_t, 7> text;
    std::array<std::uint32_t, 7> type;
    double ns;  // 1 when its first character has type "NS"
  };
  std::uint32_t single(std::string_view cluster);
  std::uint32_t runs(const RunIndex::Key& clusters);
  std::uint32_t name_id(std::string_view prefix, const RunIndex::Key& clusters, std::size_t count);
  std::uint32_t id_of(std::string_view name) const;
  void forget_if_full();

  const crf::Model* model_;
  std::size_t most_;
  std::uint32_t ns_[4];  // "ns", "ns-1", "ns+1", "ns+2"
  std::uint32_t bos_, eos_;

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> single_index_;
  std::vector<const std::string*> single_text_;
  std::vector<Single> singles_;
  RunIndex run_index_;
  std::vector<Runs> runs_;

  // Per text: the id of each cluster and the Runs that start there.
  std::vector<std::uint32_t> at_single_, at_runs_;
  std::string scratch_;
};

template <class Emit>
void AttributeIds::each(std::span<const std::string_view> clusters, Emit&& emit) {
  forget_if_full();
  const std::size_t n = clusters.size();
  at_single_.resize(n);
  at_runs_.resize(n);
  for (std::size_t j = 0; j < n; ++j) at_single_[j] = single(clusters[j]);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    RunIndex::Key key{at_single_[j], at_single_[j + 1], kUnknown, kUnknown};
    if (j + 2 < n) key[2] = at_single_[j + 2];
    if (j + 3 < n) key[3] = at_single_[j + 3];
    at_runs_[j] = runs(key);
  }

  auto put = [&](std::size_t i, std::uint32_t id, double value) {
    if (id != kUnknown) emit(i, id, value);
  };
  // Offsets -3..+3 are slots 0..6 of a Single.
  auto text_at = [&](std::size_t j, int offset) { return singles_[at_single_[j]].text[offset + 3]; };
  auto type_at = [&](std::size_t j, int offset) { return singles_[at_single_[j]].type[offset + 3]; };
  auto ns_at = [&](std::size_t j) { return singles_[at_single_[j]].ns; };
  auto pair_at = [&](std::size_t j, PairName name) { return runs_[at_runs_[j]].pair[name]; };
  auto triple_at = [&](std::size_t j, TripleName name) { return runs_[at_runs_[j]].triple[name]; };
  auto four_at = [&](std::size_t j, FourName name) { return runs_[at_runs_[j]].four[name]; };
  for (std::size_t i = 0; i < n; ++i) {
    put(i, text_at(i, 0), 1.0);
    put(i, type_at(i, 0), 1.0);
    put(i, ns_[0], ns_at(i));
    if (i == 0) {
      put(i, bos_, 1.0);
    } else {
      put(i, text_at(i - 1, -1), 1.0);
      put(i, type_at(i - 1, -1), 1.0);
      put(i, pair_at(i - 1, kMinus1To0), 1.0);
      put(i, ns_[1], ns_at(i - 1));
    }
    if (i >= 2) {
      put(i, text_at(i - 2, -2), 1.0);
      put(i, type_at(i - 2, -2), 1.0);
      put(i, pair_at(i - 2, kMinus2ToMinus1), 1.0);
      put(i, triple_at(i - 2, kMinus2To0), 1.0);
    }
    if (i >= 3) {
      put(i, text_at(i - 3, -3), 1.0);
      put(i, type_at(i - 3, -3), 1.0);
      put(i, four_at(i - 3, kMinus3To0), 1.0);
      put(i, triple_at(i - 3, kMinus3ToMinus1), 1.0);
      put(i, pair_at(i - 3, kMinus3ToMinus2), 1.0);
    }
    if (i + 1 < n) {
      put(i, text_at(i + 1, 1), 1.0);
      put(i, type_at(i + 1, 1), 1.0);
      put(i, pair_at(i, kPlus1To0), 1.0);
      put(i, ns_[2], ns_at(i + 1));
    } else {
      put(i, eos_, 1.0);
    }
    if (i + 2 < n) {
      put(i, text_at(i + 2, 2), 1.0);
      put(i, type_at(i + 2, 2), 1.0);
      put(i, pair_at(i + 1, kPlus1ToPlus2), 1.0);
      put(i, triple_at(i, kZeroToPlus2), 1.0);
      put(i, ns_[3], ns_at(i + 2));
    }
    if (i + 3 < n) {
      put(i, text_at(i + 3, 3), 1.0);
      put(i, type_at(i + 3, 3), 1.0);
      put(i, pair_at(i + 2, kPlus2ToPlus3), 1.0);
      put(i, triple_at(i + 1, kPlus1ToPlus3), 1.0);
      put(i, four_at(i, kZeroToPlus3), 1.0);
    }
  }
}

}  // namespace zelto::text::segment
