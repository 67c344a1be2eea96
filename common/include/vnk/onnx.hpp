#pragma once
// ONNX Runtime, as the networks use it: one environment for the process and
// the library's error turned into our error value.
#include <onnxruntime_cxx_api.h>

namespace vnk::onnx {

// The process-wide environment, created on first use.
Ort::Env& env();

}  // namespace vnk::onnx
