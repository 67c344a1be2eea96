#pragma once
// The CTC acoustic network: 16 kHz mono samples in, one row of log-probabilities
// over the 34 labels per 20 ms frame out. Long audio runs in 30-second chunks
// with 3 seconds of context on each side.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "vnk/error.hpp"
#include "vnk/expected.hpp"
#include "zelto/matrix.hpp"

namespace zelto::model {

inline constexpr std::size_t kLabels = 34;
inline constexpr std::size_t kSampleRate = 16000;
inline constexpr std::size_t kSamplesPerFrame = 320;

struct ModelError {
  enum class Kind { Ort, UnexpectedVocab, Empty };
  Kind kind;
  std::size_t got = 0;      // UnexpectedVocab: the output's last dimension
  std::string ort_message;  // Ort: the library's message

  std::string text() const;
  // The text, with the library's message as the cause of an Ort error.
  vnk::Error as_error() const;
};

class AcousticModel {
 public:
  // A session over the model bytes (never a file), every graph optimisation,
  // and `threads` intra-op threads (0: the cores this process may use), asleep
  // between runs.
  static vnk::Expected<AcousticModel, ModelError> from_memory(std::span<const std::uint8_t> bytes,
                                                              unsigned threads);

  // T x 34 log-probabilities for n samples; n = 0 is "no audio".
  vnk::Expected<Matrix, ModelError> emissions(std::span<const float> samples);

  AcousticModel(AcousticModel&&) noexcept;
  AcousticModel& operator=(AcousticModel&&) noexcept;
  ~AcousticModel();

 private:
  struct Session;
  explicit AcousticModel(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

// Log-softmax of one row in place, in 32-bit floats; NaN entries are ignored
// when finding the maximum.
void log_softmax(std::span<float> row);

}  // namespace zelto::model
