#pragma once
// What a decode::Model is made of, for code built on OpenFst (C++17): the
// library itself, its tests and tools that build transducers.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fst/vector-fst.h>

#include "nbest.hpp"
#include "pemra/decode.hpp"
#include "symbols.hpp"

namespace pemra::decode {

struct Model::Impl {
  fst::StdVectorFst fst;  // every state's arcs sorted by input label
  std::string delim;
  std::shared_ptr<const fst::SymbolTable> isyms;
  std::shared_ptr<const fst::SymbolTable> osyms;
  Clusters iclusters;
  Clusters oclusters;
  std::set<Label> veto_set;
};

// Builds the model: sorts every state's arcs by input label (stable), then
// requires the input and the output symbol table, in that order.
vnk::Expected<Model, Error> from_fst(fst::StdVectorFst fst, std::string_view delim);

// Makes the library report its errors instead of ending the process (once).
void quiet_library_errors();

// Sorts each state's arcs by input label only, keeping the order of equal
// labels, and records that the transducer is input-label sorted.
void stable_sort_by_ilabel(fst::StdVectorFst& fst);

// The result list of phoneticize from the accumulated paths: pmass
// normalisation and cut, threshold, max_paths.
std::vector<PathData> post_process(const PathAccumulator& accumulator, const DecodeOptions& options);

}  // namespace pemra::decode
