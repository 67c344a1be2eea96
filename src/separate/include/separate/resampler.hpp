#pragma once
// A synchronous FFT resampler with a fixed input block. Each call takes
// exactly `block` frames of every channel and returns the output frames that
// are ready (their number varies from call to call). The block is cut into
// `sub_chunks` pieces of whole FFT units; each unit of `fft_in` frames is
// filtered and resized in the frequency domain into `fft_out` frames, the
// tails overlap-added. output_delay() is the lag of the output behind the
// input, in output frames.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vnk/expected.hpp"

namespace separate {

class FftResampler {
 public:
  // Fails for a rate of 0, for rates over 2^22 Hz and for rates whose units
  // would be unreasonably large (over 2^22 frames). Every rate from 1,000 Hz
  // to 4,194,304 Hz converts to 44.1 kHz.
  static vnk::Expected<FftResampler, std::string> make(std::size_t rate_in, std::size_t rate_out,
                                                       std::size_t block, std::size_t sub_chunks,
                                                       std::size_t channels);

  // in: one span of exactly block() frames per channel. Appends the ready
  // output frames of channel c to out[c].
  void process(std::span<const std::span<const float>> in, std::vector<std::vector<float>>& out);

  std::size_t output_delay() const noexcept;
  std::size_t block() const noexcept;
  std::size_t fft_in() const noexcept;
  std::size_t fft_out() const noexcept;

  FftResampler(FftResampler&&) noexcept;
  FftResampler& operator=(FftResampler&&) noexcept;
  ~FftResampler();

 private:
  struct State;
  explicit FftResampler(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace separate
