#pragma once
// The errors of vocal separation.
#include <cstdint>
#include <string>

#include "vnk/error.hpp"

namespace separate {

struct SeparateError {
  enum class Kind {
    NoAudioTrack,  // "no audio track"
    Decoder,       // FFmpeg's message, unchanged
    Resampler,     // the resampler's message, unchanged
    Ort,           // ONNX Runtime's message, unchanged
    Fft,           // the transform's message, unchanged
    Cancelled,     // "Separation cancelled"
    TooLong,       // "the song is too long to separate: …" (see too_long)
  };
  Kind kind;
  std::string message;  // Decoder, Resampler, Ort, Fft: the library's text
  std::string log;      // Decoder: what FFmpeg logged meanwhile, if anything

  // A song of `frames` frames at 44.1 kHz, over the `most` a separation takes.
  static SeparateError too_long(std::uint64_t frames, std::uint64_t most);

  std::string text() const;
  // The text, with FFmpeg's log lines (if any) as the cause.
  vnk::Error as_error() const;
};

}  // namespace separate
