#pragma once
// The separation network and its use. Separator::load builds it from the plain
// model bytes; run() takes stereo chunks of 261,120 samples at 44.1 kHz through
// a 5,120-point STFT (hop 1,024, periodic Hann window, mirrored edges), the
// network ([B, 4, 2048, 256]: left re/im, right re/im) and the inverse STFT,
// giving the accompaniment of each chunk; separate() cuts a whole song into
// 15-second segments with 1 s of context, separates them chunk by chunk and
// returns the accompaniment and the vocal residual.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "separate/audio.hpp"
#include "separate/error.hpp"
#include "vnk/expected.hpp"

namespace separate {

inline constexpr std::size_t kSegmentLen = 661500;   // 15 s between segment starts
inline constexpr std::size_t kSegmentContext = 44100;  // 1 s before and after
inline constexpr float kPeakLimit = 0.99f;

struct Stems {
  Stereo instrumental;
  Stereo vocals;
};

class Separator {
 public:
  static constexpr std::size_t kFftSize = 5120;
  static constexpr std::size_t kModelBins = 2048;
  static constexpr std::size_t kModelFrames = 256;
  static constexpr std::size_t kHop = 1024;
  static constexpr std::size_t kChunkLen = kHop * (kModelFrames - 1);  // 261,120
  static constexpr float kCompensation = 1.025f;

  // A session over the model bytes (memory pattern off, one thread per usable
  // core, asleep between runs). The bytes may be released afterwards.
  static vnk::Expected<Separator, SeparateError> load(std::span<const std::uint8_t> model);

  // B chunks of kChunkLen samples per channel, one after the other, to their
  // B accompaniment estimates (left, right).
  vnk::Expected<std::vector<Stereo>, SeparateError> run(std::span<const float> left, std::span<const float> right,
                                                        std::size_t batch);

  // The whole mix (channels of equal length) to its two stems; the vocals
  // are written over the mix's own buffers. The cancel flag is read before
  // each segment ("Separation cancelled"); progress gets the fraction of
  // segments done after each one, in order, on the calling thread.
  vnk::Expected<Stems, SeparateError> separate(Stereo mix, const std::atomic<bool>& cancel,
                                               const std::function<void(float)>& progress);

  const std::vector<float>& window() const noexcept { return window_; }

  Separator(Separator&&) noexcept;
  Separator& operator=(Separator&&) noexcept;
  ~Separator();

 private:
  struct Session;
  struct Transforms;
  class Pipeline;
  Separator(std::unique_ptr<Session> session, std::vector<float> window);
  std::unique_ptr<Session> session_;
  std::vector<float> window_;
  std::vector<float> sum_;  // of the squared window over a chunk's frames
};

}  // namespace separate
