#include "separate/separator.hpp"

#include <algorithm>
#include <array>
#include <future>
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

constexpr std::size_t kPlane = Separator::kModelBins * Separator::kModelFrames;

SeparateError fft_error() { return {SeparateError::Kind::Fft, "FFTW could not plan a 5120-point transform", {}}; }

// How the stages of separate() run: on threads of their own when the process
// may use more than one core, else each when its result is asked for.
std::launch stage_policy() {
  static const std::launch policy = vnk::onnx::usable_cores() > 1 ? std::launch::async : std::launch::deferred;
  return policy;
}

// Runs f(0) and f(1), on two threads when stages run on threads.
template <class F>
void both_channels(const F& f) {
  auto other = std::async(stage_policy(), f, std::size_t{0});
  f(std::size_t{1});
  other.get();
}

// The network's output for one tensor, and where each plane of it starts.
struct Output {
  std::vector<Ort::Value> values;
  const float* data = nullptr;
  std::size_t d1 = 0, d2 = 0, d3 = 0;

  stft::ConstPlanes planes(std::size_t b, std::size_t c) const {
    return {data + ((b * d1 + 2 * c) * d2) * d3, data + ((b * d1 + 2 * c + 1) * d2) * d3, d3};
  }
};

}  // namespace

struct Separator::Transforms {
  std::array<stft::Transform, 2> analysis;   // one per channel
  std::array<stft::Transform, 2> synthesis;  // one per channel
  bool ok() const noexcept {
    return analysis[0].ok() && analysis[1].ok() && synthesis[0].ok() && synthesis[1].ok();
  }
};

Separator::Separator(std::unique_ptr<Session> session, std::vector<float> window)
    : session_(std::move(session)), window_(std::move(window)), sum_(stft::window_sum(window_)) {}
Separator::Separator(Separator&&) noexcept = default;
Separator& Separator::operator=(Separator&&) noexcept = default;
Separator::~Separator() = default;

vnk::Expected<Separator, SeparateError> Separator::load(std::span<const std::uint8_t> model) {
  std::vector<float> window = stft::hann_window();
  try {
    Ort::SessionOptions options = vnk::onnx::session_options();
    options.DisableMemPattern();
    Ort::Session session(vnk::onnx::env(), model.data(), model.size(), options);
    Ort::AllocatorWithDefaultOptions allocator;
    std::string output = session.GetOutputNameAllocated(0, allocator).get();
    return Separator(std::make_unique<Session>(Session{std::move(session), std::move(output)}), std::move(window));
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
}

namespace {

// The network over a [batch, 4, 2048, 256] tensor; throws Ort::Exception.
vnk::Expected<Output, SeparateError> infer(Ort::Session& session, const std::string& output_name,
                                           std::vector<float>& tensor, std::size_t batch) {
  const Ort::MemoryInfo cpu = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
  const std::int64_t shape[4] = {static_cast<std::int64_t>(batch), 4, static_cast<std::int64_t>(stft::kBins),
                                 static_cast<std::int64_t>(stft::kFrames)};
  // Wraps the tensor buffer itself: no copy.
  Ort::Value input = Ort::Value::CreateTensor<float>(cpu, tensor.data(), tensor.size(), shape, 4);
  const char* input_name = "input";
  const char* output = output_name.c_str();
  Output out;
  out.values = session.Run(Ort::RunOptions{nullptr}, &input_name, &input, 1, &output, 1);
  const Ort::Value& value = out.values.front();
  if (!value.IsTensor() || value.GetTensorTypeAndShapeInfo().GetElementType() != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
    return vnk::fail(SeparateError{SeparateError::Kind::Ort, "first output is not a tensor of 32-bit floats", {}});
  }
  const std::vector<std::int64_t> dims = value.GetTensorTypeAndShapeInfo().GetShape();
  check_output_shape(dims, batch);
  out.d1 = static_cast<std::size_t>(dims[1]);
  out.d2 = static_cast<std::size_t>(dims[2]);
  out.d3 = static_cast<std::size_t>(dims[3]);
  out.data = value.GetTensorData<float>();
  return out;
}

}  // namespace

vnk::Expected<std::vector<Stereo>, SeparateError> Separator::run(std::span<const float> left,
                                                                 std::span<const float> right, std::size_t batch) {
  static_assert(kFftSize == stft::kFftSize && kModelBins == stft::kBins && kModelFrames == stft::kFrames &&
                kHop == stft::kHop && kChunkLen == stft::kChunkLen);
  if (left.size() < batch * kChunkLen || right.size() < batch * kChunkLen) {
    throw vnk::Panic("separator input holds fewer samples than its chunks");
  }
  stft::Transform transform;
  if (!transform.ok()) return vnk::fail(fft_error());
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
    auto output = infer(session_->session, session_->output_name, tensor, batch);
    if (!output) return vnk::fail(std::move(output).error());
    for (std::size_t b = 0; b < batch; ++b) {
      std::vector<float>* out[2] = {&result[b].left, &result[b].right};
      for (std::size_t c = 0; c < 2; ++c) {
        out[c]->resize(kChunkLen);
        transform.synthesise(output->planes(b, c), window_, sum_, *out[c]);
      }
    }
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
  return result;
}

// The chunks of one song in flight through three stages, each chunk a step
// behind the one before: while the network runs chunk i, chunk i + 1 is
// transformed and chunk i − 1 transformed back, each channel on a thread of
// its own. Results are gathered in order, so the stems are those of running
// the chunks one at a time.
class Separator::Pipeline {
 public:
  Pipeline(Separator& separator, Transforms& transforms, const Stereo& mix, Stereo& instrumental)
      : s_(separator), transforms_(transforms), mix_{&mix.left, &mix.right},
        instrumental_{&instrumental.left, &instrumental.right}, plans_(plan_segments(mix.frames())) {
    for (std::size_t k = 0; k < plans_.size(); ++k) {
      for (std::size_t j = 0; j < plans_[k].chunks; ++j) chunks_.push_back({k, j});
    }
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() { settle(); }

  // Every chunk, the instrumental stem appended segment by segment.
  vnk::Expected<void, SeparateError> run(const std::atomic<bool>& cancel, const std::function<void(float)>& progress) {
    if (!chunks_.empty()) analyse(0);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      analysing_.get();
      if (chunks_[i].index == 0 && cancel.load(std::memory_order_relaxed)) return cancelled();
      if (i + 1 < chunks_.size()) analyse(i + 1);
      auto estimate = infer(s_.session_->session, s_.session_->output_name, tensors_[i % 2], 1);
      if (!estimate) return vnk::fail(std::move(estimate).error());
      // A cancel asked for during a segment's report is seen before the next.
      if (i > 0 && gather(i - 1, progress) && cancel.load(std::memory_order_relaxed)) return cancelled();
      outputs_[i % 2] = std::move(*estimate);
      synthesise(i);
    }
    if (!chunks_.empty()) gather(chunks_.size() - 1, progress);
    return {};
  }

 private:
  static constexpr std::size_t kTrim = kFftSize / 2;
  static constexpr std::size_t kStep = kChunkLen - kFftSize;
  struct Chunk {
    std::size_t segment;
    std::size_t index;
  };

  static vnk::Unexpected<SeparateError> cancelled() {
    return vnk::fail(SeparateError{SeparateError::Kind::Cancelled, {}, {}});
  }

  void settle() {
    if (analysing_.valid()) analysing_.wait();
    if (synthesising_.valid()) synthesising_.wait();
  }

  // Starts the transform of chunk i. A segment is its window with kTrim
  // zeros before it and padding + kTrim zeros after it; chunk j is its
  // samples from j · kStep on.
  void analyse(std::size_t i) {
    const SegmentPlan& p = plans_[chunks_[i].segment];
    const std::size_t at = chunks_[i].index * kStep;
    const std::size_t first = std::max(at, kTrim);
    const std::size_t last = std::min(at + kChunkLen, kTrim + p.length());
    for (std::size_t c = 0; c < 2; ++c) {
      input_[c].assign(kChunkLen, 0.0f);
      if (first >= last) continue;
      const auto from = mix_[c]->begin() + static_cast<std::ptrdiff_t>(p.from + first - kTrim);
      std::copy(from, from + static_cast<std::ptrdiff_t>(last - first), input_[c].begin() + (first - at));
    }
    std::vector<float>& tensor = tensors_[i % 2];
    tensor.resize(4 * kPlane);
    analysing_ = std::async(stage_policy(), [this, &tensor] {
      both_channels([&](std::size_t c) {
        float* plane = tensor.data() + 2 * c * kPlane;
        transforms_.analysis[c].analyse(input_[c], s_.window_, {plane, plane + kPlane, kModelFrames});
      });
    });
  }

  // Starts the transform back of chunk i, from outputs_[i % 2].
  void synthesise(std::size_t i) {
    synthesising_ = std::async(stage_policy(), [this, i] {
      both_channels([&](std::size_t c) {
        synthesised_[c].resize(kChunkLen);
        transforms_.synthesis[c].synthesise(outputs_[i % 2].planes(0, c), s_.window_, s_.sum_, synthesised_[c]);
      });
    });
  }

  // Takes in chunk i's transformed-back samples: chunk j of a segment gives
  // its output from j · kStep, kStep samples, of which the segment keeps
  // [keep_from, keep_to). True when it ended a segment that is not the last.
  bool gather(std::size_t i, const std::function<void(float)>& progress) {
    synthesising_.get();
    const Chunk& chunk = chunks_[i];
    const SegmentPlan& p = plans_[chunk.segment];
    const std::size_t at = chunk.index * kStep;
    const std::size_t first = std::max(at, p.keep_from);
    const std::size_t last = std::min(at + kStep, p.keep_to);
    for (std::size_t c = 0; c < 2 && first < last; ++c) {
      const auto from = synthesised_[c].begin() + static_cast<std::ptrdiff_t>(kTrim + first - at);
      instrumental_[c]->insert(instrumental_[c]->end(), from, from + static_cast<std::ptrdiff_t>(last - first));
    }
    if (chunk.index + 1 < p.chunks) return false;
    if (progress) progress(static_cast<float>(chunk.segment + 1) / static_cast<float>(plans_.size()));
    return chunk.segment + 1 < plans_.size();
  }

  Separator& s_;
  Transforms& transforms_;
  const std::vector<float>* mix_[2];
  std::vector<float>* instrumental_[2];
  std::vector<SegmentPlan> plans_;
  std::vector<Chunk> chunks_;
  std::vector<float> input_[2];        // the chunk being transformed
  std::vector<float> tensors_[2];      // chunk i's in tensors_[i % 2]
  Output outputs_[2];                  // chunk i's in outputs_[i % 2]
  std::vector<float> synthesised_[2];  // the last chunk transformed back
  std::future<void> analysing_;
  std::future<void> synthesising_;
};

vnk::Expected<Stems, SeparateError> Separator::separate(Stereo mix, const std::atomic<bool>& cancel,
                                                        const std::function<void(float)>& progress) {
  const std::size_t n = mix.frames();
  const auto transforms = std::make_unique<Transforms>();
  if (!transforms->ok()) return vnk::fail(fft_error());
  Stems stems;
  stems.instrumental.left.reserve(n + kSegmentContext);
  stems.instrumental.right.reserve(n + kSegmentContext);
  try {
    Pipeline pipeline(*this, *transforms, mix, stems.instrumental);
    if (auto done = pipeline.run(cancel, progress); !done) return vnk::fail(std::move(done).error());
  } catch (const Ort::Exception& e) {
    return vnk::fail(ort_error(e));
  }
  stems.instrumental.left.resize(n);
  stems.instrumental.right.resize(n);
  stems.vocals = finish_stems(std::move(mix), stems.instrumental, kCompensation);
  return stems;
}

}  // namespace separate
