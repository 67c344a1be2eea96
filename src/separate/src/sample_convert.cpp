/*
 * Appends one decoded frame to the end of a stereo song, whatever its sample format. append_stereo
 * picks the instance of append for the sample type, append grows both channels and walks the
 * frame's bytes, and to_float scales each value. Nothing is kept between calls, so frames must be
 * passed in song order.
 */
#include "sample_convert.hpp"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstring>

namespace separate {
namespace {

// Integers are divided by half their range, so 16-bit -32768 gives -1 and 32767 just under 1.
// Unsigned bytes are first centred on 128. Floating-point samples pass unscaled and may exceed 1.
template <class T>
float to_float(const std::uint8_t* p) {
  T v;
  // Copying the bytes avoids reading a T through a pointer of another type.
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::is_same_v<T, std::uint8_t>) return static_cast<float>(static_cast<int>(v) - 128) / 128.0f;
  if constexpr (std::is_same_v<T, std::int16_t>) return static_cast<float>(v) / 32768.0f;
  if constexpr (std::is_same_v<T, std::int32_t>) return static_cast<float>(static_cast<double>(v) / 2147483648.0);
  if constexpr (std::is_same_v<T, std::int64_t>) return static_cast<float>(static_cast<double>(v) / 9223372036854775808.0);
  if constexpr (std::is_same_v<T, float>) return v;
  if constexpr (std::is_same_v<T, double>) return static_cast<float>(v);
}

// Sample i of channel c, for packed (interleaved) or planar layouts.
template <class T>
void append(const AVFrame& frame, int channels, bool planar, Stereo& out) {
  const auto n = static_cast<std::size_t>(frame.nb_samples);
  const int right_channel = channels >= 2 ? 1 : 0;
  const std::size_t at = out.left.size();
  out.left.resize(at + n);
  out.right.resize(at + n);
  if (planar) {
    const std::uint8_t* l = frame.extended_data[0];
    const std::uint8_t* r = frame.extended_data[right_channel];
    for (std::size_t i = 0; i < n; ++i) {
      out.left[at + i] = to_float<T>(l + i * sizeof(T));
      out.right[at + i] = to_float<T>(r + i * sizeof(T));
    }
  } else {
    const std::uint8_t* p = frame.extended_data[0];
    // Bytes from one frame to the next: six 16-bit channels give 12, with the right sample 2 bytes
    // in.
    const std::size_t stride = static_cast<std::size_t>(channels) * sizeof(T);
    for (std::size_t i = 0; i < n; ++i) {
      out.left[at + i] = to_float<T>(p + i * stride);
      out.right[at + i] = to_float<T>(p + i * stride + static_cast<std::size_t>(right_channel) * sizeof(T));
    }
  }
}

}  // namespace

void append_stereo(const AVFrame& frame, Stereo& out) {
  const int channels = frame.ch_layout.nb_channels;
  if (channels <= 0 || frame.nb_samples <= 0) return;
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  // Planar and packed variants share a case, so the layout is read beforehand from the original
  // format.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      return append<std::uint8_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_S16:
      return append<std::int16_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_S32:
      return append<std::int32_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_S64:
      return append<std::int64_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_FLT:
      return append<float>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_DBL:
      return append<double>(frame, channels, planar, out);
    default:
      return;  // no such format in decoded audio
  }
}

}  // namespace separate
