/*
 * Numbers clusters and runs of clusters as they are first met and stores the model's attribute ids
 * for each, so repeated ones skip the model. single() must number a cluster before runs() can key
 * on it, because name_id() spells a run from the cluster texts stored there. The numbers hold
 * until forget_if_full() empties the tables, so that call belongs before a text's first look-up.
 */
#include "text/segment_attributes.hpp"

#include "vnk/utf8.hpp"
#include "zelto/text/segment.hpp"

namespace zelto::text::segment {
namespace {

constexpr std::string_view kTextNames[7] = {"kcc[-3]:", "kcc[-2]:", "kcc[-1]:", "kcc:",
                                            "kcc[+1]:", "kcc[+2]:", "kcc[+3]:"};
constexpr std::string_view kTypeNames[7] = {"kcc[-3]t:", "kcc[-2]t:", "kcc[-1]t:", "t:",
                                            "kcc[+1]t:", "kcc[+2]t:", "kcc[+3]t:"};
// Entries follow PairName, as runs() pairs the two by position. Clusters are appended in text
// order even under "kcc[+1:0]:", where the cluster at 0 comes first.
constexpr std::string_view kPairPrefixes[] = {"kcc[-1:0]:", "kcc[-2:-1]:", "kcc[-3:-2]:",
                                              "kcc[+1:0]:", "kcc[+1:+2]:", "kcc[+2:+3]:"};
constexpr std::string_view kTriplePrefixes[] = {"kcc[-2:0]:", "kcc[-3:-1]:", "kcc[0:+2]:", "kcc[+1:+3]:"};
constexpr std::string_view kFourPrefixes[] = {"kcc[-3:0]:", "kcc[0:+3]:"};

std::size_t slot_of(const RunIndex::Key& key, std::size_t mask) {
  const std::uint64_t lo = std::uint64_t{key[0]} << 32 | key[1];
  const std::uint64_t hi = std::uint64_t{key[2]} << 32 | key[3];
  // The shift folds high bits into the low ones, the only ones the mask keeps.
  const std::uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ (hi * 0xC2B2AE3D27D4EB4Full);
  return static_cast<std::size_t>(h ^ (h >> 29)) & mask;
}

}  // namespace

std::uint32_t RunIndex::find_or_add(const Key& key, std::uint32_t new_index, bool& added) {
  // Growing before the probe guarantees an empty slot, so the loop below ends; it also creates the
  // table on first use. With 1024 slots, 512 keys fit and the next call doubles it.
  if (2 * (used_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = slot_of(key, mask);; k = (k + 1) & mask) {
    Slot& slot = slots_[k];
    if (slot.index == kUnknown) {
      slot = Slot{key, new_index};
      ++used_;
      added = true;
      return new_index;
    }
    if (slot.key == key) {
      added = false;
      return slot.index;
    }
  }
}

void RunIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  // Doubling from 1024 keeps the size a power of two, which the mask needs.
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{{}, kUnknown});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.index == kUnknown) continue;
    std::size_t k = slot_of(s.key, mask);
    while (slots_[k].index != kUnknown) k = (k + 1) & mask;
    slots_[k] = s;
  }
}

void RunIndex::clear() {
  slots_.clear();
  used_ = 0;
}

// 2^17 clusters and runs remembered take under 20 MB.
AttributeIds::AttributeIds(const crf::Model& model, std::size_t most) : model_(&model), most_(most) {
  ns_[0] = id_of("ns");
  ns_[1] = id_of("ns-1");
  ns_[2] = id_of("ns+1");
  ns_[3] = id_of("ns+2");
  bos_ = id_of("BOS");
  eos_ = id_of("EOS");
}

std::uint32_t AttributeIds::id_of(std::string_view name) const {
  return model_->attribute_id(name).value_or(kUnknown);
}

void AttributeIds::forget_if_full() {
  // Clusters and runs go together: cluster ids restart at 0, so a surviving run key would name
  // different clusters.
  if (singles_.size() + runs_.size() <= most_) return;
  single_index_.clear();
  single_text_.clear();
  singles_.clear();
  run_index_.clear();
  runs_.clear();
}

std::uint32_t AttributeIds::single(std::string_view cluster) {
  if (const auto it = single_index_.find(cluster); it != single_index_.end()) return it->second;
  Single s;
  const std::string type = kcc_type(cluster);
  for (std::size_t k = 0; k < 7; ++k) {
    scratch_.assign(kTextNames[k]).append(cluster);
    s.text[k] = id_of(scratch_);
    scratch_.assign(kTypeNames[k]).append(type);
    s.type[k] = id_of(scratch_);
  }
  char32_t first = 0;
  if (!cluster.empty()) vnk::utf8::sequence_at(cluster, &first);
  s.ns = !cluster.empty() && get_type(first) == "NS" ? 1.0 : 0.0;
  const auto id = static_cast<std::uint32_t>(singles_.size());
  singles_.push_back(s);
  // Map nodes stay put on rehash, so the key's address holds until the map is cleared.
  single_text_.push_back(&single_index_.emplace(std::string(cluster), id).first->first);
  return id;
}

std::uint32_t AttributeIds::name_id(std::string_view prefix, const RunIndex::Key& clusters, std::size_t count) {
  // Keys fill from the left, so an unknown last cluster means the text ends before a run of this
  // length does.
  if (count > clusters.size() || clusters[count - 1] == kUnknown) return kUnknown;
  scratch_.assign(prefix);
  for (std::size_t k = 0; k < count; ++k) scratch_.append(*single_text_[clusters[k]]);
  return id_of(scratch_);
}

std::uint32_t AttributeIds::runs(const RunIndex::Key& clusters) {
  bool added = false;
  // The index is handed out before its entry exists, so a new key must be followed by exactly one
  // push_back.
  const std::uint32_t index = run_index_.find_or_add(clusters, static_cast<std::uint32_t>(runs_.size()), added);
  if (!added) return index;
  Runs r;
  for (std::size_t k = 0; k < kPairNames; ++k) r.pair[k] = name_id(kPairPrefixes[k], clusters, 2);
  for (std::size_t k = 0; k < kTripleNames; ++k) r.triple[k] = name_id(kTriplePrefixes[k], clusters, 3);
  for (std::size_t k = 0; k < kFourNames; ++k) r.four[k] = name_id(kFourPrefixes[k], clusters, 4);
  runs_.push_back(r);
  return index;
}

}  // namespace zelto::text::segment
