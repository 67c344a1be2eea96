// Song decoding on damaged files: separate::decode either fails with a text
// or gives two channels of equal length. Seeds: short audio files in several
// formats and rates, made at build time by the ffmpeg tool and given as files,
// and a WAV header made here.
#include "separate/audio.hpp"
#include "target.hpp"

std::vector<vnk_fuzz::Bytes> vnk_fuzz::seeds() {
  // A 16-bit stereo WAV of eight frames at 22,050 Hz.
  Bytes wav = bytes_of("RIFF");
  auto put = [&](std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) wav.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  put(36 + 32, 4);
  for (char c : std::string_view("WAVEfmt ")) wav.push_back(static_cast<std::uint8_t>(c));
  put(16, 4), put(1, 2), put(2, 2), put(22050, 4), put(22050 * 4, 4), put(4, 2), put(16, 2);
  for (char c : std::string_view("data")) wav.push_back(static_cast<std::uint8_t>(c));
  put(32, 4);
  for (std::uint32_t k = 0; k < 16; ++k) put(k * 2000, 2);
  return {wav};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto song = separate::decode(std::vector<std::uint8_t>(data, data + size));
  if (!song) {
    vnk_fuzz::check(!song.error().text().empty(), "a failure has a text");
    return 0;
  }
  vnk_fuzz::check(song->left.size() == song->right.size(), "both channels have every frame");
  return 0;
}
