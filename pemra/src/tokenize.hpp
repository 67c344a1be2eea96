#pragma once
// A word as input labels: one token per character, or tokens between
// occurrences of a one-character delimiter.
#include <string_view>
#include <vector>

#include <fst/symbol-table.h>

#include "pemra/decode.hpp"

namespace pemra {

// Tokens missing from isyms are dropped, each with a two-line notice on
// standard error.
std::vector<Label> tokenize_to_labels(std::string_view word, std::string_view delim,
                                      const fst::SymbolTable& isyms);

}  // namespace pemra
