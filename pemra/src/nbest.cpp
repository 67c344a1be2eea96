/*
 * Finds the n best distinct phone sequences of a lattice. Each pass asks OpenFst for the k
 * shortest paths, reads them through the filter and pushes them into an accumulator. When too few
 * distinct sequences come out, k doubles and the search starts over, up to a cap.
 */
#include "nbest.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fst/shortest-path.h>

namespace pemra {
namespace {

using Arc = fst::StdArc;
constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();

std::size_t saturating_mul(std::size_t a, std::size_t b) {
  // Dividing shows whether the product would wrap without computing it; a is tested first because
  // it is the divisor.
  if (a != 0 && b > kMax / a) return kMax;
  return a * b;
}

// One path: the start state's arc, then the first arc of every state until a
// final state or a state without arcs.
Path follow(const fst::StdVectorFst& paths, const Arc& first, const PathFilter& filter) {
  Path path;
  filter.extend(path, first);
  Arc::StateId state = first.nextstate;
  while (paths.Final(state) == Arc::Weight::Zero() && paths.NumArcs(state) > 0) {
    fst::ArcIterator<fst::StdVectorFst> arcs(paths, state);
    const Arc& arc = arcs.Value();
    filter.extend(path, arc);
    state = arc.nextstate;
  }
  return path;
}

}  // namespace

std::size_t first_k(std::size_t n) { return std::max<std::size_t>(saturating_mul(8, n), 16); }
std::size_t k_cap(std::size_t n) { return std::max<std::size_t>(saturating_mul(256, n), 1024); }

vnk::Expected<PathAccumulator, std::string> nbest_paths(const fst::StdVectorFst& lattice,
                                                        std::size_t n, bool accumulate,
                                                        const PathFilter& filter) {
  PathAccumulator result;
  if (n == 0 || lattice.NumStates() == 0 || lattice.Start() == fst::kNoStateId) return result;
  const std::size_t cap = k_cap(n);
  // For n = 8, k starts at 64 and may grow to 2048; for n = 1 the floors apply, 16 and 1024.
  std::size_t k = first_k(n);
  constexpr auto kMaxPaths = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  for (;;) {
    fst::StdVectorFst paths;
    fst::ShortestPath(lattice, &paths, static_cast<std::int32_t>(std::min(k, kMaxPaths)),
                      /*unique=*/false, /*first_path=*/false, Arc::Weight::Zero(), fst::kNoStateId,
                      /*delta=*/1e-6f);
    if (paths.Properties(fst::kError, false)) return vnk::fail(std::string("n-shortest paths failed"));
    if (paths.Start() == fst::kNoStateId) return result;

    // A larger k yields the earlier paths again, so each pass starts empty; otherwise accumulating
    // would add them twice.
    PathAccumulator pass;
    for (fst::ArcIterator<fst::StdVectorFst> arcs(paths, paths.Start()); !arcs.Done(); arcs.Next()) {
      pass.push(follow(paths, arcs.Value(), filter), accumulate);
      // This also ends the accumulation: paths after the n-th distinct sequence no longer add to a
      // kept total.
      if (pass.size() >= n) break;
    }
    result = std::move(pass);
    if (k >= cap || result.size() >= n) return result;
    k = std::min(saturating_mul(k, 2), cap);
  }
}

}  // namespace pemra
