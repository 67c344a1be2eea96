/*
 * Turns a word into weighted pronunciations. from_fst() prepares a Model once: it sorts the
 * transducer's arcs, copies its symbol tables and loads the clusters. phoneticize() then only
 * reads that state: the word becomes labels, an acceptor and, composed with the transducer, a
 * lattice, whose best paths are gathered by output and passed to post_process() for weighting and
 * cuts. Composition depends on the earlier sort. A word that cannot be decoded gives an empty
 * result, not an error.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <utility>

#include <fst/compose.h>
#include <fst/properties.h>
#include <fst/util.h>

#include "fsa.hpp"
#include "fst_model.hpp"
#include "tokenize.hpp"

namespace pemra::decode {
namespace {

using Arc = fst::StdArc;

// The word as a file-name stem in the working folder: a slash (or a NUL)
// cannot lead the file into another folder.
std::string file_stem(std::string_view word) {
  // "a/b" becomes "a_b", so different words can share a stem and overwrite each other's files.
  std::string stem(word);
  std::replace(stem.begin(), stem.end(), '/', '_');
  std::replace(stem.begin(), stem.end(), '\0', '_');
  return stem;
}

// Writes an FST where asked; a file that cannot be written is passed over.
void write_quietly(const fst::StdVectorFst& fst, const std::string& name) {
  std::ofstream out(name, std::ios::binary);
  if (!out) return;
  fst.Write(out, fst::FstWriteOptions(name));
}

}  // namespace

// The flag is global to the process, so it is set once even when threads race here. With it off,
// OpenFst marks a failed result with kError instead of aborting, and phoneticize() tests for that
// mark.
void quiet_library_errors() {
  static std::once_flag once;
  std::call_once(once, [] { FLAGS_fst_error_fatal = false; });
}

Model::Model(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to destroy
// it.
Model::~Model() = default;

// Composition looks up arcs by input label and needs them sorted. Stability keeps arcs with equal
// labels in file order: labels 5, 3, 5 become 3, 5, 5 with the two fives in their old order.
void stable_sort_by_ilabel(fst::StdVectorFst& fst) {
  std::vector<Arc> arcs;
  for (Arc::StateId s = 0; s < fst.NumStates(); ++s) {
    arcs.clear();
    for (fst::ArcIterator<fst::StdVectorFst> it(fst, s); !it.Done(); it.Next()) arcs.push_back(it.Value());
    std::stable_sort(arcs.begin(), arcs.end(),
                     [](const Arc& a, const Arc& b) { return a.ilabel < b.ilabel; });
    fst.DeleteArcs(s);
    fst.ReserveArcs(s, arcs.size());
    for (const Arc& arc : arcs) fst.AddArc(s, arc);
  }
  // Forget what the file claimed and compute the properties afresh: the
  // transducer is now input-label sorted.
  fst.SetProperties(0, fst::kTrinaryProperties);
  fst.Properties(fst::kFstProperties, true);
}

vnk::Expected<Model, Error> from_fst(fst::StdVectorFst fst, std::string_view delim) {
  quiet_library_errors();
  stable_sort_by_ilabel(fst);
  if (fst.InputSymbols() == nullptr) return vnk::fail(Error{Error::Kind::ErrorMissingSymbols, "input"});
  if (fst.OutputSymbols() == nullptr) return vnk::fail(Error{Error::Kind::ErrorMissingSymbols, "output"});
  auto impl = std::make_unique<Model::Impl>();
  impl->isyms.reset(fst.InputSymbols()->Copy());
  impl->osyms.reset(fst.OutputSymbols()->Copy());
  impl->iclusters = load_clusters(*impl->isyms);
  impl->oclusters = load_clusters(*impl->osyms);
  impl->veto_set = {0, 1, 2};
  impl->delim = std::string(delim);
  // Moved last, since the symbol tables copied above are read from fst.
  impl->fst = std::move(fst);
  return Model(std::move(impl));
}

std::vector<PathData> post_process(const PathAccumulator& accumulator, const DecodeOptions& options) {
  const bool mass = options.pmass < 99.0;
  const bool cut = options.threshold < 99.0f;
  const float inf = Arc::Weight::Zero().Value();
  float z = inf;
  // The total over all outputs must be known before the loop below, which expresses each weight
  // relative to it. Infinity is the tropical zero, the starting value for an empty sum.
  if (mass) {
    for (const auto& key : accumulator.order) z = log_sum(z, accumulator.paths.at(key).total);
  }
  float kept = inf;
  std::vector<PathData> out;
  for (const auto& key : accumulator.order) {
    const Path& path = accumulator.paths.at(key);
    float w = path.total;
    if (mass) {
      w = path.total - z;
      kept = log_sum(kept, w);
    }
    // Skips this output but goes on with the rest: with the mass cut off and a threshold of 6,
    // weights 2, 9 and 5 leave 2 and 5. With the mass cut on, the normalised weight is compared.
    if (cut && w > options.threshold) continue;
    out.push_back(PathData{path.weights, path.ilabels, path.olabels, path.uniques, w});
    if ((mass && kept < options.pmass) || out.size() >= options.max_paths) break;
  }
  return out;
}

std::vector<PathData> Model::phoneticize(std::string_view word, const DecodeOptions& options) const {
  const Impl& m = *impl_;
  const std::vector<Label> labels = tokenize_to_labels(word, m.delim, *m.isyms);
  if (labels.empty()) return {};
  const fst::StdVectorFst acceptor = word_acceptor(labels, m.iclusters, *m.isyms);
  if (options.write_fsts) write_quietly(acceptor, file_stem(word) + ".fst");

  fst::StdVectorFst lattice;
  // The true flag trims states that lie on no complete path; the sequence filter keeps epsilon
  // moves from producing duplicate paths.
  fst::Compose(acceptor, m.fst, &lattice, fst::ComposeOptions(true, fst::SEQUENCE_FILTER));
  if (lattice.Properties(fst::kError, false)) return {};
  if (options.write_fsts) write_quietly(lattice, file_stem(word) + ".lat.fst");

  const M2MPathFilter filter(m.oclusters.parts_of, m.veto_set);
  auto accumulator = nbest_paths(lattice, options.nbest, options.accumulate, filter);
  if (!accumulator) return {};
  return post_process(*accumulator, options);
}

std::optional<std::string> Model::output_symbol(std::int64_t id) const {
  // Find() returns an empty string for an unknown id, so membership is tested first to tell the
  // two apart.
  if (id < 0 || !impl_->osyms->Member(id)) return std::nullopt;
  return impl_->osyms->Find(id);
}

}  // namespace pemra::decode
