/*
 * Turns an error into display text: fixed wording for two kinds, the stored message for the
 * others.
 */
#include "separate/error.hpp"

namespace separate {

SeparateError SeparateError::too_long(std::uint64_t frames, std::uint64_t most) {
  return {Kind::TooLong,
          "the song is too long to separate: " + std::to_string(frames) + " frames at 44.1 kHz, at most " +
              std::to_string(most),
          {}};
}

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
    case Kind::TooLong:
      return message;
  }
  // Reached only if kind holds a value outside the enumerators.
  return message;
}

vnk::Error SeparateError::as_error() const {
  // An empty log adds no cause, so the chain never ends in a blank error.
  if (kind == Kind::Decoder && !log.empty()) return vnk::Error(text(), vnk::Error(log));
  return vnk::Error(text());
}

}  // namespace separate
