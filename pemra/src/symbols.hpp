#pragma once
// Symbol clusters: a symbol whose text holds the separator (the text of
// symbol 1, e.g. "k|a") stands for the sequence of its parts.
#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

#include <fst/symbol-table.h>

#include "pemra/decode.hpp"

namespace pemra {

struct Clusters {
  std::unordered_map<Label, std::vector<Label>> parts_of;
  std::map<std::vector<Label>, Label> id_of;
  std::size_t max_len = 1;
};

// The clusters of every symbol from id 2 on. A symbol without the separator
// is its own single part; parts that are no symbol of the table are dropped.
Clusters load_clusters(const fst::SymbolTable& symbols);

}  // namespace pemra
