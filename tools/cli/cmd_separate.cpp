// separate SONG OUTDIR [--model FILE]: the accompaniment and vocal stems of a
// song as OUTDIR/instrumental.wav and OUTDIR/vocals.wav, with each progress
// report printed as it happens ("STAGE FRACTION").
// decode SONG OUT.wav: the song as 44.1 kHz stereo 16-bit WAV.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command.hpp"
#include "wav_file.hpp"
#include "separate/audio.hpp"
#include "separate/separator.hpp"
#include "vnk/float_text.hpp"
#include "vnk_models/models.hpp"

namespace {

// A file's bytes, read at once into a buffer of its size.
std::vector<std::uint8_t> read_bytes(std::string_view path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(std::string(path), error);
  std::ifstream in{std::string(path), std::ios::binary};
  if (path == "-" || error || !in) {
    const std::string text = cli::read_file(path);
    return {text.begin(), text.end()};
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void report(std::string_view stage, float progress) {
  std::cout << stage << " " << vnk::shortest_double(progress) << std::endl;
}

int separate_song(cli::Args args) {
  std::optional<std::string_view> model_path;
  std::vector<std::string_view> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--model" && i + 1 < args.size()) {
      model_path = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return cli::usage("separate");
  const std::filesystem::path out_dir{std::string(positional[1])};

  report("model", 0.0f);
  auto separator = separate::Separator::load(model_path ? read_bytes(*model_path) : vnk_models::separator());
  if (!separator) return cli::fail(separator.error().as_error().chain());

  report("decode", 0.0f);
  auto mix = separate::decode(read_bytes(positional[0]));
  if (!mix) return cli::fail(mix.error().as_error().chain());

  const std::atomic<bool> cancel{false};
  // The mix's buffers become the vocals.
  auto stems = separator->separate(std::move(*mix), cancel, [](float p) { report("separate", p); });
  if (!stems) return cli::fail(stems.error().as_error().chain());

  report("encode", 1.0f);
  std::filesystem::create_directories(out_dir);
  // Each stem is let go once written.
  for (auto [name, stem] :
       {std::pair{"instrumental.wav", &stems->instrumental}, std::pair{"vocals.wav", &stems->vocals}}) {
    if (!cli::write_wav(out_dir / name, *stem)) return cli::fail("cannot write " + (out_dir / name).string());
    *stem = separate::Stereo{};
  }
  return 0;
}

// The song goes to the file as it is decoded, under a name of its own until
// it is whole: a failed decoding leaves no file and an older one untouched.
int decode_song(cli::Args args) {
  if (args.size() != 2) return cli::usage("decode");
  const std::filesystem::path out{std::string(args[1])};
  std::filesystem::path part = out;
  part += ".part";
  cli::WavFile file(part);
  if (!file.ok()) return cli::fail("cannot write " + out.string());
  auto decoded = separate::decode_to(read_bytes(args[0]), file);
  std::error_code error;
  if (file.close() && decoded) std::filesystem::rename(part, out, error);
  if (!decoded || error || std::filesystem::exists(part)) {
    std::filesystem::remove(part, error);
    if (!decoded) return cli::fail(decoded.error().as_error().chain());
    return cli::fail("cannot write " + out.string());
  }
  return 0;
}

const cli::Register kSeparate{
    {"separate", "SONG OUTDIR [--model FILE]   instrumental.wav and vocals.wav of a song (default: the embedded network)",
     separate_song}};
const cli::Register kDecode{{"decode", "SONG OUT.wav   the song decoded to 44.1 kHz stereo 16-bit WAV", decode_song}};

}  // namespace
