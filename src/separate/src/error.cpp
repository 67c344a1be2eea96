#include "separate/error.hpp"

namespace separate {

std::string SeparateError::text() const {
  switch (kind) {
    case Kind::NoAudioTrack:
      return "no audio track";
    case Kind::Cancelled:
      return "Separation cancelled";
    case Kind::Decoder:
    case Kind::Resampler:
    case Kind::Ort:
    case Kind::Fft:
      return message;
  }
  return message;
}

vnk::Error SeparateError::as_error() const {
  if (kind == Kind::Decoder && !log.empty()) return vnk::Error(text(), vnk::Error(log));
  return vnk::Error(text());
}

}  // namespace separate
