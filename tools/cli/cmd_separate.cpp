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
#include <vector>

#include "command.hpp"
#include "separate/audio.hpp"
#include "separate/separator.hpp"
#include "vnk/float_text.hpp"
#include "vnk_models/models.hpp"

namespace {

std::vector<std::uint8_t> read_bytes(std::string_view path) {
  const std::string text = cli::read_file(path);
  return {text.begin(), text.end()};
}

bool write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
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
  auto stems = separator->separate(*mix, cancel, [](float p) { report("separate", p); });
  if (!stems) return cli::fail(stems.error().as_error().chain());

  report("encode", 1.0f);
  std::filesystem::create_directories(out_dir);
  const auto& inst = stems->instrumental;
  const auto& voc = stems->vocals;
  if (!write_bytes(out_dir / "instrumental.wav", separate::encode_wav(inst.left, inst.right))) {
    return cli::fail("cannot write " + (out_dir / "instrumental.wav").string());
  }
  if (!write_bytes(out_dir / "vocals.wav", separate::encode_wav(voc.left, voc.right))) {
    return cli::fail("cannot write " + (out_dir / "vocals.wav").string());
  }
  return 0;
}

int decode_song(cli::Args args) {
  if (args.size() != 2) return cli::usage("decode");
  auto audio = separate::decode(read_bytes(args[0]));
  if (!audio) return cli::fail(audio.error().as_error().chain());
  if (!write_bytes(std::string(args[1]), separate::encode_wav(audio->left, audio->right))) {
    return cli::fail("cannot write " + std::string(args[1]));
  }
  return 0;
}

const cli::Register kSeparate{
    {"separate", "SONG OUTDIR [--model FILE]   instrumental.wav and vocals.wav of a song (default: the embedded network)",
     separate_song}};
const cli::Register kDecode{{"decode", "SONG OUT.wav   the song decoded to 44.1 kHz stereo 16-bit WAV", decode_song}};

}  // namespace
