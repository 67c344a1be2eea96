// spell PRONUNCIATION...: the Latin spelling of pronunciations.
// romanize [--lexicon F --g2p F --crf F] WORD...: lyric words in Latin script.
#include <iostream>
#include <optional>
#include <string>

#include "command.hpp"
#include "model_files.hpp"
#include "romanize/romanizer.hpp"
#include "romanize/spelling.hpp"

namespace {

namespace romanize = vnk_lib::romanize;

std::string spell_one(std::string_view pronunciation) {
  return romanize::spelling::spell(romanize::split_phones(pronunciation));
}

// Each argument, or each line of standard input when there are none.
template <class Fn>
void each_word(cli::Args words, Fn&& fn) {
  if (words.empty()) cli::each_input_line([&](const std::string& line) { fn(line); });
  for (std::string_view w : words) fn(w);
}

int spell(cli::Args args) {
  each_word(args, [](std::string_view p) { std::cout << spell_one(p) << "\n"; });
  return 0;
}

int romanize_words(cli::Args args) {
  // Model files in place of the embedded ones, for trying models out.
  std::optional<std::string> lexicon_file, g2p_file, crf_file;
  std::size_t i = 0;
  for (; i + 1 < args.size() && args[i].starts_with("--"); i += 2) {
    if (args[i] == "--lexicon") lexicon_file = std::string(args[i + 1]);
    else if (args[i] == "--g2p") g2p_file = std::string(args[i + 1]);
    else if (args[i] == "--crf") crf_file = std::string(args[i + 1]);
    else return cli::usage("romanize");
  }
  auto model = cli::open_g2p_model(g2p_file);
  if (!model) return cli::fail(model.error().text());
  auto romanizer = romanize::Romanizer::load(cli::open_lexicon(lexicon_file), std::move(model).value(),
                                             cli::open_crf_bytes(crf_file));
  if (!romanizer) return cli::fail(romanizer.error().text());
  each_word(args.subspan(i), [&](std::string_view w) { std::cout << (*romanizer)->word(w) << "\n"; });
  return 0;
}

const cli::Register kSpell{
    {"spell", "[PRONUNCIATION...]   Latin spelling of each pronunciation (standard input when none)",
     spell}};
const cli::Register kRomanize{
    {"romanize",
     "[--lexicon FILE] [--g2p FILE] [--crf FILE] [WORD...]   each word in Latin script (standard "
     "input when none; embedded models unless given)",
     romanize_words}};

}  // namespace
