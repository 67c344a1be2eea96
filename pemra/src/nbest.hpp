#pragma once
// The n-best search: k shortest paths of the lattice, with k growing until n
// distinct phone sequences are found or k reaches its cap.
#include <cstddef>
#include <string>

#include <fst/vector-fst.h>

#include "path_filter.hpp"
#include "vnk/expected.hpp"

namespace pemra {

// k starts at max(8n, 16) and doubles up to max(256n, 1024).
std::size_t first_k(std::size_t n);
std::size_t k_cap(std::size_t n);

// Fails with the search's message when the shortest-path search fails.
vnk::Expected<PathAccumulator, std::string> nbest_paths(const fst::StdVectorFst& lattice,
                                                        std::size_t n, bool accumulate,
                                                        const PathFilter& filter);

}  // namespace pemra
