#pragma once
// The real subsystems behind the Engine as a module the app loads the first
// time a command needs one: alignment and separation bring FFmpeg, ONNX
// Runtime, OpenFst and the embedded models with them, none of which the
// window needs to open. The module holds Backends::real().
#include <string>

#include "vnk_lib/engine.hpp"

namespace vnk_lib {

// The module's file name.
inline constexpr const char* kEnginesModule = "vornaki-engines.so";

// Backends that load the module at `path` when one of them is first called
// and then hand every call to the module's real ones. A load that fails is
// that call's error (the builders' and decode's; encode_wav throws
// vnk::Panic) and is tried again on the next call.
Backends module_backends(std::string path);

// Where the running executable's module is: beside it (the build tree) or in
// ../lib/vornaki (an installed app); the first when neither exists.
std::string engines_module_path();

}  // namespace vnk_lib
