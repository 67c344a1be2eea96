/*
 * Builds a chain of n + 1 states for n labels, one arc per label, and lays an extra arc over each
 * run that is a known input cluster. Start-to-final paths thus cover the same labels, cut into
 * single symbols and clusters in different ways. All arcs weigh One, so the acceptor itself
 * prefers no cut.
 */
#include "fsa.hpp"

#include <algorithm>

namespace pemra {

fst::StdVectorFst word_acceptor(const std::vector<Label>& labels, const Clusters& iclusters,
                                const fst::SymbolTable& isyms) {
  using Arc = fst::StdArc;
  const auto one = Arc::Weight::One();
  const std::size_t n = labels.size();
  fst::StdVectorFst acceptor;
  acceptor.ReserveStates(static_cast<Arc::StateId>(n + 1));
  for (std::size_t s = 0; s <= n; ++s) acceptor.AddState();
  acceptor.SetStart(0);
  acceptor.SetFinal(static_cast<Arc::StateId>(n), one);

  const bool clusters = iclusters.max_len > 1 && !iclusters.id_of.empty();
  std::vector<Label> run;
  for (std::size_t h = 0; h < n; ++h) {
    const auto from = static_cast<Arc::StateId>(h);
    const auto label = static_cast<Arc::Label>(labels[h]);
    acceptor.AddArc(from, Arc(label, label, one, from + 1));
    if (!clusters) continue;
    // Spans of 1 are the plain arc above. With n = 3 and max_len = 2, h = 0 and h = 1 try one span
    // each and h = 2 none.
    for (std::size_t span = 2; span <= iclusters.max_len && h + span <= n; ++span) {
      run.assign(labels.begin() + static_cast<std::ptrdiff_t>(h),
                 labels.begin() + static_cast<std::ptrdiff_t>(h + span));
      const auto found = iclusters.id_of.find(run);
      if (found == iclusters.id_of.end()) continue;
      const auto cluster = static_cast<Arc::Label>(found->second);
      acceptor.AddArc(from, Arc(cluster, cluster, one, static_cast<Arc::StateId>(h + span)));
    }
  }
  acceptor.SetInputSymbols(&isyms);
  acceptor.SetOutputSymbols(&isyms);
  return acceptor;
}

}  // namespace pemra
