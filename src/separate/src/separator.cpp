#include "separate/separator.hpp"

#include <algorithm>
#include <string>

#include "separate/segments.hpp"
#include "stft.hpp"
#include "vnk/error.hpp"
#include "vnk/onnx.hpp"

namespace separate {

struct Separator::Session {
  Ort::Session session;
  std::string output_name;  // the first output's, whatever it is called
};

namespace {

SeparateError ort_error(const Ort::Exception& e) { return {SeparateError::Kind::Ort, e.what(), {}}; }

std::string shape_text(const std::vector<std::int64_t>& dims) {
  std::string out = "[";
  for (std::size_t i = 0; i < dims.size(); ++i) out += (i ? ", " : "") + std::to_string(dims[i]);
  return out + "]";
}

// The output must be [B', 4', 2048', 256'] with each at least the input's.
void check_output_shape(const std::vector<std::int64_t>& dims, std::size_t batch) {
  const std::int64_t need[4] = {static_cast<std::int64_t>(batch), 4, static_cast<std::int64_t>(stft::kBins),
                                static_cast<std::int64_t>(stft::kFrames)};
  bool ok = dims.size() == 4;
  for (std::size_t i = 0; ok && i < 4; ++i) ok = dims[i] >= need[i];
  if (!ok) {
    throw vnk::Panic("separation network output has shape " + shape_text(dims) + ", expected at least [" +
                     std::to_string(batch) + ", 4, 2048, 256]");
  }
}

}  // namespace

Separator::Separator(std::unique_ptr<Session> session, std::vector<float> window)
    : session_(std::move(session)), window_(std::move(window)) {}
Separator::Separator(Separator&&) noexcept = default;
Separator& Separator::operator=(Separator&&) noexcept = default;
Separator::~Separator() = default;

vnk::Expected<Separator, SeparateError> Separator::load(std::span<const std::uint8_t> model) {
  std::vector<float> window = stft::hann_window();
  try {
    Ort::SessionOptions options;
    options.DisableMemPattern();
    Ort::Session session(vnk::onnx::env(), model.data(), model.size(), options);
    Ort::AllocatorWithDefaultOptions allocator;
    std::string output = session.GetOutputNameAllocated(0, allocator).get();
    return Separator(std::make_unique<Session>(Session{std::move(session), std::move(output)}), std::move(window));
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
}

vnk::Expected<std::vector<Stereo>, SeparateError> Separator::run(std::span<const float> left,
                                                                 std::span<const float> right, std::size_t batch) {
  static_assert(kFftSize == stft::kFftSize && kModelBins == stft::kBins && kModelFrames == stft::kFrames &&
                kHop == stft::kHop && kChunkLen == stft::kChunkLen);
  if (left.size() < batch * kChunkLen || right.size() < batch * kChunkLen) {
    throw vnk::Panic("separator input holds fewer samples than its chunks");
  }
  stft::Transform transform;
  if (!transform.ok()) {
    return vnk::fail(SeparateError{SeparateError::Kind::Fft, "FFTW could not plan a 5120-point transform", {}});
  }
  constexpr std::size_t kPlane = kModelBins * kModelFrames;
  std::vector<float> tensor(batch * 4 * kPlane, 0.0f);
  const std::span<const float> channels[2] = {left, right};
  for (std::size_t b = 0; b < batch; ++b) {
    for (std::size_t c = 0; c < 2; ++c) {
      float* plane = tensor.data() + (b * 4 + 2 * c) * kPlane;
      transform.analyse(channels[c].subspan(b * kChunkLen, kChunkLen), window_, {plane, plane + kPlane, kModelFrames});
    }
  }

  std::vector<Stereo> result(batch);
  try {
    const Ort::MemoryInfo cpu = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
    const std::int64_t shape[4] = {static_cast<std::int64_t>(batch), 4, static_cast<std::int64_t>(kModelBins),
                                   static_cast<std::int64_t>(kModelFrames)};
    // Wraps the tensor buffer itself: no copy.
    Ort::Value input = Ort::Value::CreateTensor<float>(cpu, tensor.data(), tensor.size(), shape, 4);
    const char* input_name = "input";
    const char* output_name = session_->output_name.c_str();
    std::vector<Ort::Value> outputs =
        session_->session.Run(Ort::RunOptions{nullptr}, &input_name, &input, 1, &output_name, 1);
    const Ort::Value& output = outputs.front();
    if (!output.IsTensor() ||
        output.GetTensorTypeAndShapeInfo().GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
      return vnk::fail(SeparateError{SeparateError::Kind::Ort, "first output is not a tensor of 32-bit floats", {}});
    }
    const std::vector<std::int64_t> dims = output.GetTensorTypeAndShapeInfo().GetShape();
    check_output_shape(dims, batch);
    const auto d1 = static_cast<std::size_t>(dims[1]);
    const auto d2 = static_cast<std::size_t>(dims[2]);
    const auto d3 = static_cast<std::size_t>(dims[3]);
    const float* data = output.GetTensorData<float>();

    const std::vector<float> sum = stft::window_sum(window_);
    for (std::size_t b = 0; b < batch; ++b) {
      std::vector<float>* out[2] = {&result[b].left, &result[b].right};
      for (std::size_t c = 0; c < 2; ++c) {
        const float* re = data + ((b * d1 + 2 * c) * d2) * d3;
        const float* im = data + ((b * d1 + 2 * c + 1) * d2) * d3;
        out[c]->resize(kChunkLen);
        transform.synthesise({re, im, d3}, window_, sum, *out[c]);
      }
    }
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
  return result;
}

vnk::Expected<Stems, SeparateError> Separator::separate(const Stereo& mix, const std::atomic<bool>& cancel,
                                                        const std::function<void(float)>& progress) {
  constexpr std::size_t kTrim = kFftSize / 2;
  constexpr std::size_t kStep = kChunkLen - kFftSize;
  const std::size_t n = mix.frames();
  const std::vector<SegmentPlan> plans = plan_segments(n);
  Stems stems;
  stems.instrumental.left.reserve(n + kSegmentContext);
  stems.instrumental.right.reserve(n + kSegmentContext);

  const std::vector<float>* mix_channels[2] = {&mix.left, &mix.right};
  std::vector<float>* inst_channels[2] = {&stems.instrumental.left, &stems.instrumental.right};
  std::vector<float> padded[2];
  std::vector<float> output[2];
  for (std::size_t k = 0; k < plans.size(); ++k) {
    if (cancel.load(std::memory_order_relaxed)) {
      return vnk::fail(SeparateError{SeparateError::Kind::Cancelled, {}, {}});
    }
    const SegmentPlan& p = plans[k];
    const std::size_t length = p.length();
    for (std::size_t c = 0; c < 2; ++c) {
      // kTrim zeros, the window, then padding + kTrim zeros.
      padded[c].assign(length + p.padding + 2 * kTrim, 0.0f);
      const auto from = mix_channels[c]->begin() + static_cast<std::ptrdiff_t>(p.from);
      std::copy(from, from + static_cast<std::ptrdiff_t>(length), padded[c].begin() + kTrim);
      output[c].clear();
    }
    for (std::size_t chunk = 0; chunk < p.chunks; ++chunk) {
      const std::size_t at = chunk * kStep;
      auto estimate = run(std::span(padded[0]).subspan(at, kChunkLen), std::span(padded[1]).subspan(at, kChunkLen), 1);
      if (!estimate) return vnk::fail(std::move(estimate).error());
      const std::vector<float>* got[2] = {&estimate->front().left, &estimate->front().right};
      for (std::size_t c = 0; c < 2; ++c) {
        output[c].insert(output[c].end(), got[c]->begin() + kTrim, got[c]->begin() + kTrim + kStep);
      }
    }
    for (std::size_t c = 0; c < 2; ++c) {
      inst_channels[c]->insert(inst_channels[c]->end(), output[c].begin() + static_cast<std::ptrdiff_t>(p.keep_from),
                               output[c].begin() + static_cast<std::ptrdiff_t>(p.keep_to));
    }
    if (progress) progress(static_cast<float>(k + 1) / static_cast<float>(plans.size()));
  }
  stems.instrumental.left.resize(n);
  stems.instrumental.right.resize(n);
  stems.vocals = finish_stems(mix, stems.instrumental, kCompensation);
  return stems;
}

}  // namespace separate
