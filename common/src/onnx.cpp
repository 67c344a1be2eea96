#include "vnk/onnx.hpp"

namespace vnk::onnx {

Ort::Env& env() {
  // The library reports nothing unless it is fatal: the native half writes no log.
  static Ort::Env instance(ORT_LOGGING_LEVEL_FATAL, "vornaki");
  return instance;
}

}  // namespace vnk::onnx
