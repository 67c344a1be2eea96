/*
 * Runs an acoustic ONNX model over audio samples and returns one row of log-probabilities per
 * frame. A model is built from bytes in memory, which also records the name of its first output.
 * Audio is then cut into 30-second chunks, each run with up to 3 seconds of context on either
 * side, and only the chunk's own frames are kept and joined. Rows are normalised once all chunks
 * are done. Exceptions from onnxruntime are caught in both steps and returned as ModelError
 * values.
 */
#include "zelto/model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vnk/onnx.hpp"

namespace zelto::model {

std::string ModelError::text() const {
  switch (kind) {
    case Kind::Ort:
      return "onnxruntime: " + ort_message;
    case Kind::UnexpectedVocab:
      return "model produced " + std::to_string(got) + " channels, expected " +
             std::to_string(kLabels);
    case Kind::Empty:
      return "no audio";
  }
  return {};
}

vnk::Error ModelError::as_error() const {
  if (kind == Kind::Ort) return vnk::Error(text(), vnk::Error(ort_message));
  return vnk::Error(text());
}

// The output name is kept as an owned string because each Run call needs a C string that outlives
// it.
struct AcousticModel::Session {
  Ort::Session session;
  std::string output_name;
};

namespace {

ModelError ort_error(const Ort::Exception& e) {
  return ModelError{ModelError::Kind::Ort, 0, e.what()};
}

Ort::SessionOptions builder(unsigned threads) {
  Ort::SessionOptions options = vnk::onnx::session_options(threads);
  options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
  return options;
}

}  // namespace

AcousticModel::AcousticModel(std::unique_ptr<Session> session) : session_(std::move(session)) {}
AcousticModel::AcousticModel(AcousticModel&&) noexcept = default;
AcousticModel& AcousticModel::operator=(AcousticModel&&) noexcept = default;
// Defined here, after Session is complete, because unique_ptr must see the full type to delete it.
AcousticModel::~AcousticModel() = default;

vnk::Expected<AcousticModel, ModelError> AcousticModel::from_memory(
    std::span<const std::uint8_t> bytes, unsigned threads) {
  try {
    Ort::Session session(vnk::onnx::env(), bytes.data(), bytes.size(), builder(threads));
    Ort::AllocatorWithDefaultOptions allocator;
    // The allocated name is freed at the end of this statement, so it is copied into a string
    // first.
    std::string output = session.GetOutputNameAllocated(0, allocator).get();
    return AcousticModel(std::make_unique<Session>(Session{std::move(session), std::move(output)}));
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
}

// Works in place. Subtracting the maximum first keeps every exponent at or below 0, so exp cannot
// overflow: 1000 and 1000 become 0 and 0, their sum is 2, and both end as -log 2, about -0.693.
void log_softmax(std::span<float> row) {
  float m = -std::numeric_limits<float>::infinity();
  for (float v : row) {
    if (v > m) m = v;
  }
  float sum = 0.0f;
  for (float& v : row) {
    v -= m;
    sum += std::exp(v);
  }
  const float log_sum = std::log(sum);
  for (float& v : row) v -= log_sum;
}

vnk::Expected<Matrix, ModelError> AcousticModel::emissions(std::span<const float> samples) {
  const std::size_t n = samples.size();
  if (n == 0) return vnk::fail(ModelError{ModelError::Kind::Empty, 0, {}});
  constexpr double kRate = kSampleRate;
  constexpr double kFrame = kSamplesPerFrame;
  constexpr double kChunk = 30.0;
  constexpr double kContext = 3.0;
  const double duration = static_cast<double>(n) / kRate;

  Matrix out;
  out.cols = kLabels;
  out.data.reserve(static_cast<std::size_t>(duration * kRate / kFrame) * kLabels);

  const Ort::MemoryInfo cpu = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
  const char* input_name = "input";
  const char* output_name = session_->output_name.c_str();
  std::vector<float> window;
  try {
    for (double offset = 0.0; offset < duration; offset += kChunk) {
      const double chunk_end = offset + kChunk;
      // Context is cut off at both ends of the audio. For 70 seconds the windows are 0 to 33, 27
      // to 63 and 57 to 70.
      const double window_start = std::max(offset - kContext, 0.0);
      const double window_end = std::min(offset + kChunk + kContext, duration);
      const auto s0 = static_cast<std::size_t>(window_start * kRate);
      const auto s1 = std::min(static_cast<std::size_t>(window_end * kRate), n);
      window.assign(samples.begin() + static_cast<std::ptrdiff_t>(s0),
                    samples.begin() + static_cast<std::ptrdiff_t>(s1));

      const std::int64_t shape[2] = {1, static_cast<std::int64_t>(window.size())};
      // The tensor refers to window's memory without copying it, so window must not change until
      // Run has returned.
      Ort::Value input =
          Ort::Value::CreateTensor<float>(cpu, window.data(), window.size(), shape, 2);
      auto outputs = session_->session.Run(Ort::RunOptions{nullptr}, &input_name, &input, 1,
                                           &output_name, 1);
      const Ort::Value& result = outputs.front();
      const Ort::TensorTypeAndShapeInfo info = result.GetTensorTypeAndShapeInfo();
      if (info.GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
        return vnk::fail(ModelError{ModelError::Kind::Ort, 0, "output 0 is not a float tensor"});
      }
      const std::vector<std::int64_t> dims = info.GetShape();
      // The last dimension is taken as the channel count and must equal kLabels, since the row
      // arithmetic below relies on it.
      const std::size_t last = dims.empty() ? 0 : static_cast<std::size_t>(dims.back());
      if (last != kLabels) return vnk::fail(ModelError{ModelError::Kind::UnexpectedVocab, last, {}});
      const float* rows = result.GetTensorData<float>();
      const std::size_t F = info.GetElementCount() / kLabels;

      // Keep the frames of [offset, chunk end), as indices into this window.
      const auto a = static_cast<std::int64_t>(window_start * kRate / kFrame);
      const auto b = static_cast<std::int64_t>(chunk_end * kRate / kFrame);
      const auto c = static_cast<std::int64_t>(offset * kRate / kFrame);
      const auto from = static_cast<std::size_t>(std::max<std::int64_t>(c - a, 0));
      // Limited to the frames the model returned, since the last chunk usually ends after the
      // audio does.
      const auto to = std::min(static_cast<std::size_t>(std::max<std::int64_t>(b - a, 0)), F);
      if (from < to) out.data.insert(out.data.end(), rows + from * kLabels, rows + to * kLabels);
    }
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }

  out.rows = out.data.size() / kLabels;
  for (std::size_t r = 0; r < out.rows; ++r) log_softmax(out.row(r));
  return out;
}

}  // namespace zelto::model
