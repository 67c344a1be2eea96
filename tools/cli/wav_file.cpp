/*
 * Writes stereo float samples as a 16-bit WAV file without knowing the length beforehand. The
 * constructor writes a header for zero frames, take() appends and counts frames, and close()
 * rewrites the header with the final count. A failed write makes later take() calls do nothing.
 */
#include "wav_file.hpp"

#include <algorithm>

namespace cli {

WavFile::WavFile(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) return;
  const auto header = separate::wav_header(0);
  good_ = std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size();
}

void WavFile::take(std::span<const float> left, std::span<const float> right) {
  if (!ok()) return;
  // Two channels of two bytes each: 1000 frames need 4000 bytes.
  piece_.resize(4 * left.size());
  separate::write_pcm16(left, right, piece_.data());
  good_ = std::fwrite(piece_.data(), 1, piece_.size(), file_.get()) == piece_.size();
  frames_ += left.size();
}

bool WavFile::close() {
  if (!file_) return false;
  const auto header = separate::wav_header(static_cast<std::size_t>(frames_));
  good_ = good_ && std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
          std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size();
  // release() stops the deleter from closing the file again; fclose flushes buffered data, so its
  // result counts too.
  const bool closed = std::fclose(file_.release()) == 0;
  return good_ && closed;
}

bool write_wav(const std::filesystem::path& path, const separate::Stereo& song) {
  WavFile file(path);
  constexpr std::size_t kPiece = 1 << 16;
  const std::span<const float> left = song.left;
  const std::span<const float> right = song.right;
  for (std::size_t at = 0; at < left.size() && file.ok(); at += kPiece) {
    const std::size_t n = std::min(kPiece, left.size() - at);
    file.take(left.subspan(at, n), right.subspan(at, n));
  }
  return file.close();
}

}  // namespace cli
