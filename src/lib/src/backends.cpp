// The real subsystems behind the Engine's slots. A subsystem that is not part
// of this build answers with an error saying so.
#include "vnk_lib/engine.hpp"

namespace vnk_lib {

namespace {

vnk::Error missing(const char* what) {
  return vnk::Error(std::string(what) + " is not available in this build");
}

}  // namespace

Backends Backends::real() {
  Backends b;
  b.build_aligner = [](Engine&) -> vnk::Expected<std::unique_ptr<Aligner>, vnk::Error> {
    return vnk::fail(missing("the alignment pipeline"));
  };
  b.build_g2p = []() -> vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> {
    return vnk::fail(missing("the grapheme-to-phoneme model"));
  };
  b.build_romanizer = [](Engine&) -> vnk::Expected<std::unique_ptr<Romanizer>, vnk::Error> {
    return vnk::fail(missing("the romanizer"));
  };
  b.build_separator = []() -> vnk::Expected<std::unique_ptr<Separator>, vnk::Error> {
    return vnk::fail(missing("vocal separation"));
  };
  b.decode = [](std::vector<std::uint8_t>) -> vnk::Expected<StereoAudio, vnk::Error> {
    return vnk::fail(missing("audio decoding"));
  };
  b.encode_wav = [](const StereoAudio&) { return std::vector<std::uint8_t>(); };
  return b;
}

}  // namespace vnk_lib
