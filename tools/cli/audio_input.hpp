#pragma once
// 16 kHz mono samples from a WAV file (16-bit PCM or 32-bit float) or from raw
// little-endian 32-bit floats (trailing bytes that do not fill a sample are
// ignored).
#include <string>
#include <vector>

namespace cli {

std::vector<float> read_samples_16k(const std::string& bytes);

}  // namespace cli
