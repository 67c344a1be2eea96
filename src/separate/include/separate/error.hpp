#pragma once
// The errors of vocal separation.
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
  };
  Kind kind;
  std::string message;  // Decoder, Resampler, Ort, Fft: the library's text
  std::string log;      // Decoder: what FFmpeg logged meanwhile, if anything

  std::string text() const;
  // The text, with FFmpeg's log lines (if any) as the cause.
  vnk::Error as_error() const;
};

}  // namespace separate
