// The entry of the engines module (vornaki-engines.so): the real backends.
#include "vnk_lib/engine.hpp"

extern "C" __attribute__((visibility("default"))) void vnk_lib_real_backends(vnk_lib::Backends* out) {
  *out = vnk_lib::Backends::real();
}
