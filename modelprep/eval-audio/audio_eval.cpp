// vnk-audio-eval: the default audio models through the program's own code,
// on raw 32-bit float files, for the evaluation scripts beside this file.
//
//   separate MODEL.onnx MIX.f32 INST.f32 VOCALS.f32
//       MIX: left channel then right channel (n samples each, 44.1 kHz);
//       the stems are written the same way.
//   align MODEL.onnx AUDIO.f32 WORDS.json THREADS
//       AUDIO: mono 16 kHz. WORDS: [[label ids of word 1], [ids of word 2], ...].
//       Emissions (30 s chunks with 3 s of context), forced alignment with
//       "|" between words and blank 33, words merged, frames to seconds by
//       the measured samples per frame. Prints JSON with the word spans and
//       the times taken. MODEL "flat" aligns against equal scores instead.
#include <chrono>
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "separate/separator.hpp"
#include "zelto/align.hpp"
#include "zelto/model.hpp"
#include "zelto/vocab.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> read_floats(const std::string& path) {
  const auto bytes = read_bytes(path);
  std::vector<float> out(bytes.size() / sizeof(float));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

void write_floats(const std::string& path, const std::vector<float>& a, const std::vector<float>& b) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size() * sizeof(float)));
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size() * sizeof(float)));
}

int separate_cmd(char** argv) {
  const auto t0 = Clock::now();
  auto sep = separate::Separator::load(read_bytes(argv[0]));
  if (!sep) throw std::runtime_error(sep.error().text());
  const double load_s = since(t0);
  const auto mix = read_floats(argv[1]);
  const std::size_t n = mix.size() / 2;
  separate::Stereo in{{mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(n)},
                      {mix.begin() + static_cast<std::ptrdiff_t>(n), mix.begin() + static_cast<std::ptrdiff_t>(2 * n)}};
  std::atomic<bool> cancel{false};
  const auto t1 = Clock::now();
  auto stems = sep->separate(in, cancel, [](float) {});
  if (!stems) throw std::runtime_error(stems.error().text());
  const double run_s = since(t1);
  write_floats(argv[2], stems->instrumental.left, stems->instrumental.right);
  write_floats(argv[3], stems->vocals.left, stems->vocals.right);
  nlohmann::ordered_json out{{"load_s", load_s}, {"run_s", run_s}, {"audio_s", double(n) / 44100.0}};
  std::cout << out.dump() << "\n";
  return 0;
}

int align_cmd(char** argv) {
  // MODEL "flat": every label equally likely in every frame (the baseline).
  const bool flat = std::string(argv[0]) == "flat";
  const auto t0 = Clock::now();
  std::optional<zelto::model::AcousticModel> model;
  if (!flat) {
    auto made = zelto::model::AcousticModel::from_memory(read_bytes(argv[0]), static_cast<unsigned>(std::stoi(argv[3])));
    if (!made) throw std::runtime_error(made.error().as_error().chain());
    model.emplace(std::move(*made));
  }
  const double load_s = since(t0);
  const auto samples = read_floats(argv[1]);
  std::ifstream words_in(argv[2]);
  const auto words = nlohmann::json::parse(words_in).get<std::vector<std::vector<std::uint32_t>>>();
  std::vector<std::uint32_t> targets;
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w > 0) targets.push_back(zelto::vocab::kWordSeparator);
    targets.insert(targets.end(), words[w].begin(), words[w].end());
  }
  const auto t1 = Clock::now();
  zelto::Matrix m(samples.size() / zelto::model::kSamplesPerFrame, zelto::model::kLabels);
  if (model) {
    auto e = model->emissions(samples);
    if (!e) throw std::runtime_error(e.error().as_error().chain());
    m = std::move(*e);
  }
  const double emis_s = since(t1);
  const auto t2 = Clock::now();
  auto path = zelto::align::forced_align(m, targets, zelto::vocab::kBlank);
  if (!path) throw std::runtime_error(path.error().text());
  std::vector<std::string> labels;
  for (auto id : targets) labels.emplace_back(zelto::vocab::label(id));
  const auto segments = zelto::align::merge_repeats(*path, labels, "[PAD]");
  const auto spans = zelto::align::merge_words(segments, "|", "[PAD]");
  const double align_s = since(t2);
  const double r = double(samples.size()) / double(m.rows);
  nlohmann::ordered_json out{{"load_s", load_s}, {"emissions_s", emis_s}, {"align_s", align_s},
                             {"audio_s", double(samples.size()) / 16000.0}, {"frames", m.rows}};
  out["words"] = nlohmann::json::array();
  for (const auto& s : spans) {
    out["words"].push_back({double(s.start) * r / 16000.0, double(s.end) * r / 16000.0, s.score});
  }
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "separate" && argc == 6) return separate_cmd(argv + 2);
    if (cmd == "align" && argc == 6) return align_cmd(argv + 2);
    std::cerr << "usage: vnk-audio-eval separate MODEL MIX.f32 INST.f32 VOCALS.f32\n"
                 "       vnk-audio-eval align MODEL AUDIO.f32 WORDS.json THREADS\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
