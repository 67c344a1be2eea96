// normalize: Khmer normalization of each line of standard input.
// segment [--model FILE]: the words of each line of standard input, as JSON.
// crf-info FILE: what a CRFsuite model file holds.
// crf-tag FILE: labels of a JSON sequence of items, as the CRF tagger gives them.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command.hpp"
#include "vnk_models/models.hpp"
#include "zelto/crf.hpp"
#include "zelto/text/normalize.hpp"
#include "zelto/text/segment.hpp"

namespace {

using nlohmann::ordered_json;

// Goes through read_file, so "-" means standard input and an unreadable file throws. Each char
// converts modulo 256: a signed char of -1 becomes 255.
std::vector<std::uint8_t> file_bytes(std::string_view path) {
  const std::string bytes = cli::read_file(path);
  return {bytes.begin(), bytes.end()};
}

int normalize(cli::Args args) {
  if (!args.empty()) return cli::usage("normalize");
  cli::each_input_line([](const std::string& line) { std::cout << zelto::text::normalize(line) << "\n"; });
  return 0;
}

// Accepts either no arguments or exactly "--model FILE"; anything else gets the usage text and
// status 2. The model is built once, before any line is read, so a bad model fails without output.
int segment(cli::Args args) {
  std::vector<std::uint8_t> model;
  if (args.size() == 2 && args[0] == "--model") {
    model = file_bytes(args[1]);
  } else if (args.empty()) {
    model = vnk_models::crf();
  } else {
    return cli::usage("segment");
  }
  auto segmenter = zelto::text::segment::Segmenter::create(std::move(model));
  if (!segmenter) return cli::fail(segmenter.error().as_error().chain());
  int status = 0;
  cli::each_input_line([&](const std::string& line) {
    // each_input_line cannot be stopped from its callback, so after a failure the remaining lines
    // are still read but ignored. Results printed for earlier lines stand, and the command ends
    // with status 1.
    if (status != 0) return;
    auto words = segmenter->segment(line);
    if (!words) {
      status = cli::fail(words.error().as_error().chain());
      return;
    }
    // An indent of -1 keeps each array on one line, so output lines match input lines. The replace
    // handler puts U+FFFD in place of invalid UTF-8, where the default handler would throw.
    std::cout << ordered_json(*words).dump(-1, ' ', false, ordered_json::error_handler_t::replace) << "\n";
  });
  return status;
}

int crf_info(cli::Args args) {
  if (args.size() != 1) return cli::usage("crf-info");
  auto model = zelto::crf::Model::parse(file_bytes(args[0]));
  if (!model) return cli::fail(model.error().text());
  std::cout << "labels " << model->num_labels() << "\n"
            << "attributes " << model->num_attributes() << "\n"
            << "features " << model->num_features() << "\n"
            << "state_features " << model->num_state_features() << "\n";
  // Ids run from 0 to num_labels() - 1, so the names come out in id order.
  for (std::uint32_t l = 0; l < model->num_labels(); ++l) std::cout << "label " << l << " " << model->label(l) << "\n";
  return 0;
}

int crf_tag(cli::Args args) {
  if (args.size() != 1) return cli::usage("crf-tag");
  auto model = zelto::crf::Model::parse(file_bytes(args[0]));
  if (!model) return cli::fail(model.error().text());
  // Malformed JSON throws here, and main turns the exception into an error message and status 1.
  const ordered_json in = ordered_json::parse(cli::read_file("-"));
  std::vector<zelto::crf::Item> items;
  for (const auto& item : in) {
    zelto::crf::Item attrs;
    // at() and get() throw on a pair that is too short or has the wrong types. For [[["a", 1.5]],
    // []] this gives two items, the first with attribute a at 1.5 and the second with none.
    for (const auto& pair : item) attrs.push_back({pair.at(0).get<std::string>(), pair.at(1).get<double>()});
    items.push_back(std::move(attrs));
  }
  // The tagger holds a shared pointer to a const model, so the parsed model is moved into one
  // rather than copied.
  zelto::crf::Tagger tagger(std::make_shared<const zelto::crf::Model>(std::move(model).value()));
  auto labels = tagger.tag(items);
  if (!labels) return cli::fail(labels.error().text());
  std::cout << ordered_json(*labels).dump(-1, ' ', false, ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

// Constructing these objects is what enters the commands in the registry. Each name must match the
// one its function passes to cli::usage, which looks it up there.
const cli::Register kNormalize{{"normalize", "< TEXT   Khmer normalization of each input line", normalize}};
const cli::Register kSegment{
    {"segment", "[--model MODEL.crfsuite] < TEXT   JSON array of the words of each input line (default: the "
                "embedded model)",
     segment}};
const cli::Register kCrfInfo{
    {"crf-info", "MODEL.crfsuite   label, attribute and feature counts and the label names", crf_info}};
const cli::Register kCrfTag{
    {"crf-tag", "MODEL.crfsuite < JSON   labels of [[[attribute, value], ...], ...], one item per array",
     crf_tag}};

}  // namespace
