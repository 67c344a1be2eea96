/*
 * Gathers arcs into paths and keeps one path per phone sequence. Extending a path fills uniques,
 * which the accumulator then takes as its key, so paths that differ only in vetoed ids or in
 * clustering meet in one entry.
 */
#include "path_filter.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pemra {

void M2MPathFilter::extend(Path& path, const fst::StdArc& arc) const {
  constexpr float kNearZero = 1.0f / 1024.0f;
  const float w = arc.weight.Value();
  if (arc.ilabel == 0 && arc.olabel == 0 && w >= -kNearZero && w <= kNearZero) return;
  const auto olabel = static_cast<Label>(arc.olabel);
  const auto found = parts_of_.find(olabel);
  if (found != parts_of_.end()) {
    for (Label part : found->second) {
      if (veto_set_.count(part) == 0) path.uniques.push_back(part);
    }
  }
  path.ilabels.push_back(static_cast<Label>(arc.ilabel));
  path.olabels.push_back(olabel);
  path.weights.push_back(w);
  path.total += w;
}

float log_sum(float a, float b) {
  if (std::isinf(a)) return b;
  if (std::isinf(b)) return a;
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  // The exponent is never positive, so exp cannot overflow. For a = b = 1 the result is 1 - log 2,
  // about 0.307.
  return lo - std::log1p(std::exp(-(hi - lo)));
}

bool PathAccumulator::push(Path path, bool accumulate) {
  const auto found = paths.find(path.uniques);
  if (found != paths.end()) {
    if (accumulate) found->second.total = log_sum(found->second.total, path.total);
    return false;
  }
  // The map sorts by labels, so order is what remembers the sequence of arrival.
  order.push_back(path.uniques);
  std::vector<Label> key = path.uniques;
  paths.emplace(std::move(key), std::move(path));
  return true;
}

}  // namespace pemra
