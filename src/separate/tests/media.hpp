#pragma once
// Test media: files made by the ffmpeg tool on first use and kept in the
// build tree, and small helpers shared by the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace media {

// The bytes of the file that `ffmpeg -y <arguments> OUT.<ext>` writes. Made
// once per argument text; later calls (and other test processes) reuse it.
std::vector<std::uint8_t> ffmpeg(const std::string& arguments, const std::string& ext);

// The bytes of a file.
std::vector<std::uint8_t> read(const std::string& path);

// A WAV file of 16-bit PCM with the given channels, rate and interleaved samples.
std::vector<std::uint8_t> wav16(int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples);

}  // namespace media
