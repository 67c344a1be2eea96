#pragma once
// The linear acceptor of a word's input labels, with an extra arc over every
// run of labels that forms an input cluster.
#include <vector>

#include <fst/vector-fst.h>

#include "pemra/decode.hpp"
#include "symbols.hpp"

namespace pemra {

fst::StdVectorFst word_acceptor(const std::vector<Label>& labels, const Clusters& iclusters,
                                const fst::SymbolTable& isyms);

}  // namespace pemra
