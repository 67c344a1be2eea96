// align --lyrics FILE [--acoustic FILE] [--crf FILE] [--lexicon FILE] [--g2p FILE] AUDIO:
// the alignment pipeline over a lyrics file and 16 kHz mono audio (WAV or raw
// f32), printed as the JSON array of words the align command replies with.
// Model files replace the embedded models one by one.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "audio_input.hpp"
#include "command.hpp"
#include "model_files.hpp"
#include "zelto/pipeline.hpp"

namespace {

using nlohmann::ordered_json;

struct Options {
  std::optional<std::string> lyrics, acoustic, crf, lexicon, g2p, audio;
};

std::optional<Options> parse(cli::Args args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::optional<std::string>* slot = a == "--lyrics"     ? &o.lyrics
                                       : a == "--acoustic" ? &o.acoustic
                                       : a == "--crf"      ? &o.crf
                                       : a == "--lexicon"  ? &o.lexicon
                                       : a == "--g2p"      ? &o.g2p
                                                           : nullptr;
    if (slot != nullptr) {
      if (i + 1 >= args.size()) return std::nullopt;
      *slot = std::string(args[++i]);
    } else if (!o.audio && !(a.size() > 1 && a.substr(0, 2) == "--")) {
      o.audio = std::string(a);
    } else {
      return std::nullopt;
    }
  }
  if (!o.lyrics || !o.audio) return std::nullopt;
  return o;
}

// The words as the align command sends them: text, start, end.
std::string words_json(const std::vector<zelto::pipeline::Alignment>& words) {
  ordered_json out = ordered_json::array();
  for (const auto& w : words) out.push_back({{"text", w.text}, {"start", w.start}, {"end", w.end}});
  return out.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

int align(cli::Args args) {
  const auto o = parse(args);
  if (!o) return cli::usage("align");
  auto acoustic = cli::open_acoustic_model(o->acoustic);
  if (!acoustic) return cli::fail(acoustic.error().as_error().chain());
  auto segmenter = cli::open_segmenter(o->crf);
  if (!segmenter) return cli::fail(segmenter.error().as_error().chain());
  const auto g2p_model = cli::open_g2p_model(o->g2p);
  if (!g2p_model) return cli::fail(g2p_model.error().as_error().chain());
  zelto::pipeline::Aligner aligner(std::move(acoustic).value(),
                                   zelto::pipeline::segment_with(std::move(segmenter).value()),
                                   zelto::text::g2p::G2p::with_model(cli::open_lexicon(o->lexicon), *g2p_model));

  const std::string lyrics = cli::read_file(*o->lyrics);
  const std::vector<float> samples = cli::read_samples_16k(cli::read_file(*o->audio));
  const auto words = aligner.align(samples, lyrics);
  if (!words) return cli::fail(words.error().as_error().chain());
  std::cout << words_json(*words) << "\n";
  return 0;
}

const cli::Register kAlign{
    {"align",
     "--lyrics FILE [--acoustic FILE] [--crf FILE] [--lexicon FILE] [--g2p FILE] AUDIO   timed words as JSON "
     "(AUDIO: 16 kHz mono WAV or raw f32)",
     align}};

}  // namespace
