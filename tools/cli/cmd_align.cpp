// emissions MODEL.onnx AUDIO: frame count and the best label per frame.
// ctc-align: forced alignment of JSON given on standard input.
#include <iostream>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio_input.hpp"
#include "command.hpp"
#include "vnk/float_text.hpp"
#include "zelto/align.hpp"
#include "zelto/model.hpp"
#include "zelto/vocab.hpp"

namespace {

using nlohmann::ordered_json;

// Prints to standard output only after model and samples are both processed, so a failure leaves
// no partial output.
int emissions(cli::Args args) {
  if (args.size() != 2) return cli::usage("emissions");
  const std::string model_bytes = cli::read_file(args[0]);
  auto model = zelto::model::AcousticModel::from_memory(
      {reinterpret_cast<const std::uint8_t*>(model_bytes.data()), model_bytes.size()}, 4);
  if (!model) return cli::fail(model.error().as_error().chain());
  const std::vector<float> samples = cli::read_samples_16k(cli::read_file(args[1]));
  auto m = model->emissions(samples);
  if (!m) return cli::fail(m.error().as_error().chain());

  std::cout << "frames " << m->rows << "\n";
  // The most probable label of each frame, run-length coded: LABEL*COUNT.
  std::size_t run = 0;
  // Means nothing until `run` is above 0, which is why both the flush and the comparison test
  // `run` first.
  std::size_t last = 0;
  auto flush = [&] {
    if (run > 0) std::cout << zelto::vocab::label(static_cast<std::uint32_t>(last)) << "*" << run << "\n";
  };
  for (std::size_t t = 0; t < m->rows; ++t) {
    const auto row = m->row(t);
    std::size_t best = 0;
    for (std::size_t c = 1; c < row.size(); ++c) {
      // Strictly greater, so the lowest label wins a tie.
      if (row[c] > row[best]) best = c;
    }
    // Best labels 0, 0, 5 print label 0 with *2 when the 5 arrives.
    if (run > 0 && best != last) {
      flush();
      run = 0;
    }
    last = best;
    ++run;
  }
  // No change of label follows the last run, so it is written here; without frames nothing is
  // printed.
  flush();
  return 0;
}

ordered_json floats(const std::vector<float>& values) {
  ordered_json out = ordered_json::array();
  for (float v : values) out.push_back(vnk::shortest_double(v));
  return out;
}

// A label id as JSON gives it: a whole number, below the number of columns
// when there are frames (and within 32 bits in any case).
std::optional<std::string> bad_label_id(const ordered_json& v, std::string_view what, const zelto::Matrix& m) {
  // A JSON 3.0 counts as a float and is refused too.
  if (!v.is_number_integer()) return std::string(what) + " id is not a whole number: " + v.dump();
  // The parser stores whole numbers from 0 up as unsigned, so only the others are read as signed.
  const bool negative = !v.is_number_unsigned() && v.get<std::int64_t>() < 0;
  const bool too_big = !negative && v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max();
  // The tests for sign and size come first, so a negative id is never read as unsigned. Without
  // frames the column count is 0 and would refuse every id, so that limit is skipped.
  if (negative || too_big || (m.rows > 0 && v.get<std::uint64_t>() >= m.cols)) {
    return std::string(what) + " id out of range: " + v.dump();
  }
  return std::nullopt;
}

int ctc_align(cli::Args args) {
  if (!args.empty()) return cli::usage("ctc-align");
  // Malformed JSON, and a missing key further down, raise exceptions that this function lets
  // through.
  const ordered_json in = ordered_json::parse(cli::read_file("-"));
  const auto& rows = in.at("emissions");
  // The first row sets the width and every other row must match it; no rows give a 0 by 0 matrix.
  zelto::Matrix m(rows.size(), rows.empty() ? 0 : rows.at(0).size());
  for (std::size_t t = 0; t < m.rows; ++t) {
    if (rows[t].size() != m.cols) return cli::fail("emission rows differ in length");
    for (std::size_t c = 0; c < m.cols; ++c) m.at(t, c) = rows[t][c].get<float>();
  }
  std::vector<std::uint32_t> targets;
  for (const auto& id : in.at("targets")) {
    // Checked before the conversion, which would cut 4294967297 down to 1.
    if (auto bad = bad_label_id(id, "target", m)) return cli::fail(*bad);
    targets.push_back(id.get<std::uint32_t>());
  }
  const auto labels = in.at("labels").get<std::vector<std::string>>();
  const auto& blank_id = in.at("blank");
  const auto blank_text = in.at("blank_text").get<std::string>();
  const auto separator = in.at("separator").get<std::string>();
  // Both lists describe the same sequence, one label text for each target id.
  if (labels.size() != targets.size()) return cli::fail("labels and targets differ in length");
  if (auto bad = bad_label_id(blank_id, "blank", m)) return cli::fail(*bad);
  const auto blank = blank_id.get<std::uint32_t>();

  // The path feeds the segments and the segments feed the words, so these three steps cannot
  // change places.
  auto path = zelto::align::forced_align(m, targets, blank);
  if (!path) return cli::fail(path.error().text());
  const auto segments = zelto::align::merge_repeats(*path, labels, blank_text);
  const auto words = zelto::align::merge_words(segments, separator, blank_text);

  ordered_json out;
  out["states"] = path->states;
  out["scores"] = floats(path->scores);
  out["segments"] = ordered_json::array();
  for (const auto& s : segments) {
    out["segments"].push_back(
        {{"label", s.label}, {"start", s.start}, {"end", s.end}, {"score", vnk::shortest_double(s.score)}});
  }
  out["words"] = ordered_json::array();
  for (const auto& w : words) {
    out["words"].push_back({{"start", w.start}, {"end", w.end}, {"score", vnk::shortest_double(w.score)}});
  }
  // Label texts come from the input; with `replace`, bytes that are not valid UTF-8 become a
  // replacement character instead of an exception. The -1 keeps everything on one line.
  std::cout << out.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << "\n";
  return 0;
}

const cli::Register kEmissions{
    {"emissions", "MODEL.onnx AUDIO   frame count and best label per frame (AUDIO: 16 kHz mono WAV or raw f32)",
     emissions}};
// A static object, so the command is registered during static initialisation, without a call from
// this code.
const cli::Register kCtcAlign{
    {"ctc-align", "< JSON   forced alignment of {emissions, targets, blank, labels, blank_text, separator}",
     ctc_align}};

}  // namespace
