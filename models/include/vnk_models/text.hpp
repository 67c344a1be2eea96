#pragma once
// The lexicon's check: plain model bytes to text.
#include <string>

#include "vnk_models/models.hpp"

namespace vnk_models {

// The bytes unchanged as text; bytes that are not UTF-8 throw vnk::Panic
// "lexicon is UTF-8".
std::string lexicon_text(Bytes plain);

}  // namespace vnk_models
