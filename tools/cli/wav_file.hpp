#pragma once
// A WAV file written as the song comes (the same bytes as separate::encode_wav
// of the whole song): a header with room for the sizes, the frames in pieces,
// then the sizes filled in. No more than a piece is ever held.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "separate/audio.hpp"

namespace cli {

class WavFile final : public separate::StereoSink {
 public:
  // Null file when it cannot be made; ok() then says so.
  explicit WavFile(const std::filesystem::path& path);
  bool ok() const noexcept { return file_ != nullptr && good_; }
  void take(std::span<const float> left, std::span<const float> right) override;
  // Writes the sizes and closes the file; false when any write failed.
  bool close();

 private:
  struct Close {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Close> file_;
  std::uint64_t frames_ = 0;
  bool good_ = true;
  std::vector<std::uint8_t> piece_;
};

// The whole stereo pair as a WAV file, written in pieces; false on failure.
bool write_wav(const std::filesystem::path& path, const separate::Stereo& song);

}  // namespace cli
