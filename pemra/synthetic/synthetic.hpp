#pragma once
// A synthetic grapheme-to-phoneme transducer of a chosen size, shaped like a
// joint-sequence trigram model with backoff: for measuring the decoder where
// no trained transducer exists. Plain C++17, no OpenFst types.
#include <cstddef>
#include <string>
#include <vector>

namespace pemra::synthetic {

// OpenFst binary bytes of a transducer of about `bytes` bytes over Khmer
// letters (U+1780 to U+17D2) and their pairs, with phone outputs.
std::string transducer_bytes(std::size_t bytes, unsigned seed);

// Random words of 3 to 8 letters of that alphabet.
std::vector<std::string> words(std::size_t count, unsigned seed);

}  // namespace pemra::synthetic
