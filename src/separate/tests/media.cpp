/*
 * Supplies input bytes for the tests in two ways: by running the ffmpeg tool and keeping its
 * output on disk, or by assembling a PCM WAV in memory. A file already on disk is reused as it is,
 * so the tool runs only when the name derived from the arguments and extension is absent.
 */
#include "media.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace media {

namespace fs = std::filesystem;

std::vector<std::uint8_t> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators copy raw bytes; formatted reading would skip whitespace values.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> ffmpeg(const std::string& arguments, const std::string& ext) {
  const fs::path dir = SEPARATE_MEDIA;
  fs::create_directories(dir);
  const std::string key = std::to_string(std::hash<std::string>{}(arguments));
  const fs::path file = dir / (key + "." + ext);
  if (!fs::exists(file)) {
    // Written under a name of its own, then renamed: parallel tests never see half a file.
    const fs::path part = dir / (key + "." + std::to_string(::getpid()) + ".part." + ext);
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments +
                                " '" + part.string() + "'";
    // Throwing before the rename keeps failed output from being reused later.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg failed: " + command);
    fs::rename(part, file);
  }
  return read(file.string());
}

namespace {
// Appends the low bytes of v, lowest first: put(out, 1, 2) adds 01 00.
void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void tag(std::vector<std::uint8_t>& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
}
}  // namespace

std::vector<std::uint8_t> wav16(int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  const auto ch = static_cast<std::uint32_t>(channels);
  std::vector<std::uint8_t> out;
  tag(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  put(out, 36 + data, 4);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, ch, 2);
  put(out, rate, 4);
  // Bytes per second: 176,400 for stereo at 44.1 kHz.
  put(out, rate * ch * 2, 4);
  put(out, ch * 2, 2);
  put(out, 16, 2);
  tag(out, "data");
  put(out, data, 4);
  for (std::int16_t s : samples) put(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace media
