#pragma once
// Helpers the real builders share: the thread count models run with, and the
// transducer inside the Engine's grapheme-to-phoneme model.
#include "vnk_lib/engine.hpp"
#include "zelto/text/g2p.hpp"

namespace vnk_lib {

// The cores this process may use (its affinity, a cgroup quota).
unsigned hardware_threads();

// The transducer model held by a G2pModel that Backends::real built.
zelto::text::g2p::SharedModel transducer(const G2pModel& model);

}  // namespace vnk_lib
