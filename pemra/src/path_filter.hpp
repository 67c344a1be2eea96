#pragma once
// Paths read off the n-best lattice, arc by arc, and the accumulator that
// keeps the first path of each distinct phone sequence.
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <fst/arc.h>

#include "pemra/decode.hpp"

namespace pemra {

struct Path {
  std::vector<float> weights;
  std::vector<Label> ilabels;
  std::vector<Label> olabels;
  std::vector<Label> uniques;
  float total = 0.0f;
};

class PathFilter {
 public:
  virtual ~PathFilter() = default;
  // Adds one arc to the path.
  virtual void extend(Path& path, const fst::StdArc& arc) const = 0;
};

// Skips epsilon arcs of (nearly) no weight, spells an output cluster as its
// parts and leaves the vetoed ids out of the phone sequence.
class M2MPathFilter : public PathFilter {
 public:
  M2MPathFilter(const std::unordered_map<Label, std::vector<Label>>& parts_of,
                const std::set<Label>& veto_set)
      : parts_of_(parts_of), veto_set_(veto_set) {}
  void extend(Path& path, const fst::StdArc& arc) const override;

 private:
  const std::unordered_map<Label, std::vector<Label>>& parts_of_;
  const std::set<Label>& veto_set_;
};

// -log(exp(-a) + exp(-b)) in 32-bit floats; an infinite side gives the other.
float log_sum(float a, float b);

class PathAccumulator {
 public:
  // Keeps the path when its phone sequence is new (returns true); otherwise
  // drops it, first log-adding its total into the kept one when accumulating.
  bool push(Path path, bool accumulate);

  std::size_t size() const { return order.size(); }

  std::vector<std::vector<Label>> order;
  std::map<std::vector<Label>, Path> paths;
};

}  // namespace pemra
