#pragma once
// One decoded FFmpeg frame to stereo floats: channel 0 is the left sample,
// channel 1 the right one (channel 0 again for mono); later channels are
// dropped, a frame without channels gives nothing.
extern "C" {
#include <libavutil/frame.h>
}

#include "separate/audio.hpp"

namespace separate {

void append_stereo(const AVFrame& frame, Stereo& out);

}  // namespace separate
