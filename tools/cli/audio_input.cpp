/*
 * Turns the bytes of an audio file into float samples. Input with RIFF and WAVE marks goes through
 * a walk over its chunks, where the format chunk must come before the data chunk; anything else is
 * taken as raw floats. A WAV of another rate, channel count or sample format throws
 * std::runtime_error.
 */
#include "audio_input.hpp"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace cli {
namespace {

// Copied because the offset may be unaligned; the caller checks that 4 bytes are there.
std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
std::uint16_t u16(const std::string& b, std::size_t at) {
  std::uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

std::vector<float> floats(const char* data, std::size_t bytes) {
  std::vector<float> out(bytes / 4);
  // An empty vector's data() may be null, which memcpy may not be given.
  if (!out.empty()) std::memcpy(out.data(), data, out.size() * 4);
  return out;
}

std::vector<float> read_wav(const std::string& b) {
  std::size_t pos = 12;
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  while (pos + 8 <= b.size()) {
    const std::string id = b.substr(pos, 4);
    const std::size_t size = u32(b, pos + 4);
    const std::size_t body = pos + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
      format = u16(b, body);
      channels = u16(b, body + 2);
      rate = u32(b, body + 4);
      bits = u16(b, body + 14);
      // 0xFFFE marks an extensible header, which keeps the real format code at offset 24.
      if (format == 0xFFFE && size >= 26 && body + 26 <= b.size()) format = u16(b, body + 24);
    } else if (id == "data") {
      if (channels != 1 || rate != 16000) throw std::runtime_error("expected a 16 kHz mono WAV file");
      // With 100 bytes announced but 60 present, 60 are used.
      const std::size_t len = std::min(size, b.size() - body);
      if (format == 3 && bits == 32) return floats(b.data() + body, len);
      if (format == 1 && bits == 16) {
        std::vector<float> out(len / 2);
        for (std::size_t i = 0; i < out.size(); ++i) {
          out[i] = static_cast<float>(static_cast<std::int16_t>(u16(b, body + 2 * i))) / 32768.0f;
        }
        return out;
      }
      throw std::runtime_error("expected 16-bit PCM or 32-bit float samples");
    }
    // Chunks are padded to even length: size 5 moves on by 6.
    pos = body + size + (size & 1);
  }
  throw std::runtime_error("WAV file has no data chunk");
}

}  // namespace

std::vector<float> read_samples_16k(const std::string& bytes) {
  if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
    return read_wav(bytes);
  }
  return floats(bytes.data(), bytes.size());
}

}  // namespace cli
