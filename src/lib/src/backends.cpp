// The real subsystems behind the Engine's slots. A subsystem that is not part
// of this build answers with an error saying so.
#include "romanize/romanizer.hpp"
#include "separate/separator.hpp"
#include "vnk_lib/backends.hpp"
#include "vnk_lib/jobs.hpp"
#include "vnk/onnx.hpp"
#include "vnk_models/models.hpp"
#include "zelto/model.hpp"
#include "zelto/pipeline.hpp"
#include "zelto/text/g2p.hpp"
#include "zelto/text/segment.hpp"

namespace vnk_lib {

namespace {

using zelto::text::g2p::G2p;

// The shared transducer model of the grapheme-to-phoneme front end.
struct SharedG2p final : G2pModel {
  explicit SharedG2p(zelto::text::g2p::SharedModel m) : model(std::move(m)) {}
  zelto::text::g2p::SharedModel model;
};

// Adapts the separator of the separate library to the Engine's interface. The song is moved in, so
// its audio is not copied, and cancel and progress go straight through to the library. Its two
// stems are moved one by one into SeparatedStems.
class NetworkSeparator final : public Separator {
 public:
  explicit NetworkSeparator(separate::Separator s) : s_(std::move(s)) {}
  vnk::Expected<SeparatedStems, vnk::Error> separate(StereoAudio song, const std::atomic<bool>& cancel,
                                                     const std::function<void(float)>& progress) override {
    auto stems = s_.separate(std::move(song), cancel, progress);
    if (!stems) return vnk::fail(stems.error().as_error());
    return SeparatedStems{std::move(stems->instrumental), std::move(stems->vocals)};
  }

 private:
  separate::Separator s_;
};

// Adapts the alignment pipeline to the Engine's interface. Each aligned word is rebuilt as a
// vnk_lib Word: the text is moved out of the pipeline's result, while start and end are carried
// over unchanged.
class PipelineAligner final : public Aligner {
 public:
  explicit PipelineAligner(zelto::pipeline::Aligner a) : a_(std::move(a)) {}
  vnk::Expected<std::vector<Word>, vnk::Error> align(std::span<const float> samples,
                                                     const std::string& transcript) override {
    auto found = a_.align(samples, transcript);
    if (!found) return vnk::fail(found.error().as_error());
    std::vector<Word> words;
    words.reserve(found->size());
    for (auto& w : *found) words.push_back({std::move(w.text), w.start, w.end});
    return words;
  }

 private:
  zelto::pipeline::Aligner a_;
};

// The romanizer of lyric words; it guards its own mutable parts.
class LyricRomanizer final : public Romanizer {
 public:
  explicit LyricRomanizer(std::unique_ptr<romanize::Romanizer> r) : r_(std::move(r)) {}
  std::string word(const std::string& text) override { return r_->word(text); }

 private:
  std::unique_ptr<romanize::Romanizer> r_;
};

// The lexicon text, the shared transducer, then the segmentation model.
vnk::Expected<std::unique_ptr<Romanizer>, vnk::Error> build_lyric_romanizer(Engine& engine) {
  std::string lexicon = vnk_models::lexicon();
  // Goes through the Engine's loader instead of calling build_g2p, so the romanizer and the
  // aligner work from one stored transducer, whichever of them is built first.
  auto model = g2p(engine);
  if (!model) return vnk::fail(std::move(model).error());
  auto r = romanize::Romanizer::load(lexicon, transducer(**model), vnk_models::crf());
  if (!r) return vnk::fail(r.error().as_error());
  return std::unique_ptr<Romanizer>(std::make_unique<LyricRomanizer>(std::move(*r)));
}

// The acoustic model, the segmenter, then the front end over the lexicon and
// the shared transducer; each model's plain bytes are released once built.
vnk::Expected<std::unique_ptr<Aligner>, vnk::Error> build_pipeline(Engine& engine) {
  const unsigned threads = hardware_threads();
  // The lambda is called on the spot to limit the life of the plain model bytes: they are
  // destroyed when it returns, before the segmenter and the lexicon are loaded. Only the built
  // model, or its error, leaves it.
  auto acoustic = [&] {
    const vnk_models::Bytes bytes = vnk_models::acoustic();
    return zelto::model::AcousticModel::from_memory(bytes, threads);
  }();
  if (!acoustic) return vnk::fail(acoustic.error().as_error());
  auto segmenter = zelto::text::segment::Segmenter::create(vnk_models::crf());
  if (!segmenter) return vnk::fail(segmenter.error().as_error());
  std::string lexicon = vnk_models::lexicon();
  auto model = g2p(engine);
  if (!model) return vnk::fail(std::move(model).error());
  G2p front = G2p::with_model(lexicon, transducer(**model));
  lexicon = {};
  return std::unique_ptr<Aligner>(std::make_unique<PipelineAligner>(zelto::pipeline::Aligner(
      std::move(*acoustic), zelto::pipeline::segment_with(std::move(*segmenter)), std::move(front))));
}

}  // namespace

unsigned hardware_threads() { return vnk::onnx::usable_cores(); }

// The cast is unchecked: model must be the SharedG2p that build_g2p in Backends::real() makes.
// Passing another kind of G2pModel is undefined behaviour, so a new implementation of that slot
// needs a change here too. The SharedModel is returned by value.
zelto::text::g2p::SharedModel transducer(const G2pModel& model) {
  return static_cast<const SharedG2p&>(model).model;
}

// Fills each slot with a function that builds or runs one subsystem. Library errors are converted
// with as_error, so callers handle a single error type. Nothing is loaded here; the models are
// read when a slot is called.
Backends Backends::real() {
  Backends b;
  b.build_aligner = build_pipeline;
  // Yields a shared_ptr, unlike the other builders, because the aligner and the romanizer both
  // draw on this model.
  b.build_g2p = []() -> vnk::Expected<std::shared_ptr<const G2pModel>, vnk::Error> {
    const vnk_models::Bytes bytes = vnk_models::g2p();
    auto model = G2p::open_bytes(bytes);
    if (!model) return vnk::fail(model.error().as_error());
    return std::shared_ptr<const G2pModel>(std::make_shared<SharedG2p>(std::move(*model)));
  };
  b.build_romanizer = build_lyric_romanizer;
  b.build_separator = []() -> vnk::Expected<std::unique_ptr<Separator>, vnk::Error> {
    vnk_models::Bytes bytes = vnk_models::separator();
    auto s = separate::Separator::load(bytes);
    if (!s) return vnk::fail(s.error().as_error());
    return std::unique_ptr<Separator>(std::make_unique<NetworkSeparator>(std::move(*s)));
  };
  b.decode = [](std::vector<std::uint8_t> bytes) -> vnk::Expected<StereoAudio, vnk::Error> {
    auto song = separate::decode(std::move(bytes));
    if (!song) return vnk::fail(song.error().as_error());
    return std::move(*song);
  };
  // This slot has no error result, unlike decode, so a failure can leave it only as an exception.
  b.encode_wav = [](const StereoAudio& a) { return separate::encode_wav(a.left, a.right); };
  return b;
}

}  // namespace vnk_lib
